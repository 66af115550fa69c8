// Writes the delivered database; an existing file is never touched.
#include "app/option_parser.h"
#include "store/database.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kFileExists = 1;
constexpr int kWriteFailed = 2;
constexpr int kUsageError = 64;

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo_mkdb FICHIER\n"
        "\n"
        "Écrit une base de données neuve, vide, telle que vemo la livre.\n"
        "Un fichier qui existe déjà n'est jamais remplacé.\n"
        "\n"
        "  -h, --help    affiche cette aide\n"
        "\n"
        "État de sortie : 0 base écrite, 1 le fichier existe déjà (laissé tel quel),\n"
        "2 la base n'a pas pu être écrite, 64 mauvaises options.\n");
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    bool help = false;
    const std::vector<vemo::Option> options{
        {QLatin1String("--help"), QLatin1String("-h"), nullptr, &help}};
    QStringList files;
    QString error = vemo::parseOptions(args, options, &files);
    if (help) {
        print(stdout, usageText());
        return kWritten;
    }
    if (error.isEmpty() && files.size() != 1)
        error = files.isEmpty() ? QStringLiteral("Le nom du fichier à écrire manque.")
                                : QStringLiteral("Un seul fichier à la fois.");
    if (!error.isEmpty()) {
        print(stderr, error + QStringLiteral("\n\n") + usageText());
        return kUsageError;
    }

    const QString path = files.constFirst();
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        print(stderr,
              QStringLiteral("Le fichier\n%1\nexiste déjà : il n'est pas remplacé.\n").arg(shown));
        return kFileExists;
    }
    try {
        vemo::Database::createFresh(path);
    } catch (const vemo::StoreError& failure) {
        print(stderr, QStringLiteral("Impossible d'écrire la base de données\n%1\n\n%2\n")
                          .arg(shown, failure.describe()));
        return kWriteFailed;
    }
    return kWritten;
}
