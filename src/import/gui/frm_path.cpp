#include "import/gui/frm_path.h"

#include "import/gui/import_session.h"
#include "import/gui/window_import.h"
#include "import/import_run.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "ui_frm_path.h"
#include "widgets/busy_state.h"
#include "widgets/escape_closes.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace vemo {

namespace {
constexpr int kPathRole = Qt::UserRole;
const QString kIndent = QStringLiteral("  ");
} // namespace

FrmPath::FrmPath(Database& db, MainWindowLink& main)
    : QWidget(main.mainWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowCloseButtonHint),
      m_db(db), m_main(main), m_ui(std::make_unique<Ui::FrmPath>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->vemo_list->setProperty("pattern", kFilePatterns.join(QLatin1Char(';')));
    for (const QFileInfo& drive : QDir::drives())
        m_ui->vemo_drive->addItem(QDir::toNativeSeparators(drive.absolutePath()),
                                  drive.absolutePath());

    connect(m_ui->vemo_list, &QListWidget::itemClicked, this, &FrmPath::fileClicked);
    connect(m_ui->vemo_list, &QListWidget::itemActivated, this, &FrmPath::fileClicked);
    connect(m_ui->vemo_dir, &QListWidget::itemActivated, this, &FrmPath::directoryActivated);
    connect(m_ui->vemo_drive, &QComboBox::activated, this,
            [this](int index) { showDirectory(m_ui->vemo_drive->itemData(index).toString()); });
    connect(m_ui->bt_ok, &QPushButton::clicked, this, &FrmPath::ok);
    closeOnEscape(this);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmPath::updateCommands);

    centreWindow(this);
    load();
    updateCommands();
}

FrmPath::~FrmPath() = default;

void FrmPath::load() {
    ImportSession& session = m_main.importSession();
    try {
        session.setLastDirectory(readSettings(m_db).path);
    } catch (const StoreError& error) {
        // The window opens all the same, on the directory of the previous opening.
        showMessage(this, error.text());
    }
    const QString settingsDir = session.lastDirectory();
    const bool usable =
        !settingsDir.isEmpty() && settingsDir != kPathNotSet && QFileInfo(settingsDir).isDir();
    showDirectory(usable ? settingsDir : QDir::currentPath());
    // The file chosen last time, when it is a file of the directory shown.
    const QFileInfo chosen(session.chosenFile());
    if (!session.chosenFile().isEmpty() && chosen.absolutePath() == m_directory)
        m_ui->vemo_file->setText(chosen.fileName());
}

void FrmPath::showDirectory(const QString& directory) {
    m_directory = QDir(directory).absolutePath();

    // The directory list shows the way down from the root, then the directories inside.
    QStringList chain;
    for (QDir dir(m_directory);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    QListWidget& dirs = *m_ui->vemo_dir;
    dirs.clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int level = 0; level < chain.size(); ++level) {
        const QString& path = chain.at(level);
        const QString name =
            level == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, kIndent.repeated(level) + name, &dirs);
        item->setData(kPathRole, path);
    }
    dirs.setCurrentRow(dirs.count() - 1);
    const QDir current(m_directory);
    for (const QString& sub :
         current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, kIndent.repeated(chain.size()) + sub, &dirs);
        item->setData(kPathRole, current.filePath(sub));
    }

    m_ui->vemo_list->clear();
    for (const QString& name :
         current.entryList(kFilePatterns, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // A long name is cut in its middle, where dated names differ least; the whole of it
        // shows under the pointer.
        auto* item = new QListWidgetItem(name, m_ui->vemo_list);
        item->setToolTip(name);
    }

    const int drive = m_ui->vemo_drive->findData(chain.front());
    if (drive >= 0)
        m_ui->vemo_drive->setCurrentIndex(drive);
    // The box names a file of the directory shown, never one of the directory left.
    m_ui->vemo_file->clear();
}

void FrmPath::directoryActivated(QListWidgetItem* item) {
    if (item)
        showDirectory(item->data(kPathRole).toString());
}

void FrmPath::fileClicked(QListWidgetItem* item) {
    if (item)
        m_ui->vemo_file->setText(item->text());
}

QString FrmPath::notInDirectoryMessage(const QString& name, const QString& directory) {
    return QStringLiteral("« %1 » n'est pas un fichier du dossier\n%2\nChoisissez-le dans la "
                          "liste, ou tapez son nom exact.")
        .arg(name, QDir::toNativeSeparators(directory));
}

void FrmPath::ok() {
    if (BusyState::instance().busy())
        return;
    // The box is what is imported, clicked or typed: a name of this directory's files only.
    const QString name = m_ui->vemo_file->text().trimmed();
    if (name.isEmpty()) {
        showMessage(this, kNoFileChosen, MessageIcon::Warning);
        return;
    }
    const QString file = QDir(m_directory).filePath(name);
    const QFileInfo info(file);
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..") || !info.isFile()) {
        showMessage(this, notInDirectoryMessage(name, m_directory), MessageIcon::Warning);
        return;
    }
    m_main.importSession().setChosenFile(file);
    const QString startTime = timeOfDayText(QTime::currentTime());
    // The chooser closes as the run begins, but goes away only once the run is over.
    setAttribute(Qt::WA_DeleteOnClose, false);
    close();
    runWindowImport(m_db, m_main, file, startTime);
    deleteLater();
}

void FrmPath::updateCommands() {
    m_ui->bt_ok->setEnabled(!BusyState::instance().busy());
}

} // namespace vemo
