#include "widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace vemo {

namespace {
MessageRecorder* g_recorder = nullptr;

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void showMessage(QWidget* parent, const QString& text, MessageIcon icon) {
    if (g_recorder) {
        g_recorder->m_messages.push_back({text, icon});
        if (g_recorder->m_hook)
            g_recorder->m_hook(g_recorder->m_messages.back());
        return;
    }
    if (qEnvironmentVariableIsSet(kMessagesToStderrVariable)) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& text, YesNoDefault preselected) {
    const bool noByDefault = preselected == YesNoDefault::No;
    if (g_recorder) {
        g_recorder->m_messages.push_back({text, MessageIcon::None, noByDefault});
        if (g_recorder->m_hook)
            g_recorder->m_hook(g_recorder->m_messages.back());
        return g_recorder->m_answer;
    }
    // Nobody is there to answer: the caller goes on as if Non had been pressed, and says why.
    if (qEnvironmentVariableIsSet(kMessagesToStderrVariable))
        return false;
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

MessageRecorder::MessageRecorder() : m_previous(g_recorder) {
    g_recorder = this;
}
MessageRecorder::~MessageRecorder() {
    g_recorder = m_previous;
}

QStringList MessageRecorder::texts() const {
    QStringList list;
    for (const ShownMessage& message : m_messages)
        list << message.text;
    return list;
}

QString MessageRecorder::last() const {
    return m_messages.empty() ? QString() : m_messages.back().text;
}

} // namespace vemo
