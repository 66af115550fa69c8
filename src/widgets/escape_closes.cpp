#include "widgets/escape_closes.h"

#include "widgets/busy_state.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace vemo {

void closeOnEscape(QWidget* dialog) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, dialog, [dialog] {
        if (!BusyState::instance().busy())
            dialog->close();
    });
}

} // namespace vemo
