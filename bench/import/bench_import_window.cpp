// The import as the window runs it, offscreen: from OK to the end message, reading and checking
// the file, the run behind its wait window and both full reloads of the grids included.
#include "grid/grid.h"
#include "import/gui/window_import.h"
#include "import/import_run.h"
#include "main_window/frm_vemo.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage : bench_import_window DOSSIER\n");
        return 2;
    }
    const QDir dir(args.at(1));
    const QString dbPath = dir.filePath(QStringLiteral("fenetre.mdb"));
    QFile::remove(dbPath);
    QFile::copy(dir.filePath(QStringLiteral("base.mdb")), dbPath);
    std::unique_ptr<vemo::Database> db = vemo::Database::open(dbPath);
    vemo::writeSettings(*db, dir.absolutePath(), 100);

    vemo::MessageRecorder messages;
    vemo::FrmVemo window(*db);
    window.startUp();

    QElapsedTimer timer;
    timer.start();
    vemo::runWindowImport(*db, window, dir.filePath(QStringLiteral("jour.txt")),
                          vemo::timeOfDayText(QTime::currentTime()));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("import dans la fenêtre : %.3f s (%d + %d lignes dans les grilles), "
                "mémoire max %.1f Mo\n",
                seconds, window.gridJour()->rows() - 2, window.gridHier()->rows() - 2,
                double(usage.ru_maxrss) / 1024.0);
    std::printf("message : %s\n", qPrintable(messages.last()));
    QFile::remove(dbPath);
    return messages.messages().size() == 1 ? 0 : 1;
}
