#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace vemo {

// Every message the program shows goes through here, so that tests can read and answer them.
enum class MessageIcon { None, Warning, Information, Error };

struct ShownMessage {
    QString text;
    MessageIcon icon;
    bool noByDefault = false; // a question whose default button is Non
};

// When this environment variable is set, messages go to standard error instead of a box, as if
// OK had been pressed at once: lets scripts and process tests run the program without a person.
inline constexpr char kMessagesToStderrVariable[] = "VEMO_MESSAGES_TO_STDERR";

// Shows text in a message box with an OK button and the application's title.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None);

// Asks a question with Oui and Non buttons; true for Oui. Recorded like a message (the answer
// is then the recorder's). Answered Non without a word when messages go to standard error: no
// one is there to answer, and the caller's next message says what was not done. The button
// Entrée presses is Oui, or Non where a hasty Entrée must not change anything.
enum class YesNoDefault { Yes, No };
bool askYesNo(QWidget* parent, const QString& text, YesNoDefault preselected = YesNoDefault::Yes);

// While one exists, messages are recorded instead of shown (and the call returns at once, as
// if the user had pressed OK). An optional hook runs for each message, for tests that act
// while a message would be on screen.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<ShownMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    // The text of the last message, or empty when none.
    QString last() const;
    void clear() { m_messages.clear(); }
    void onMessage(std::function<void(const ShownMessage&)> hook) { m_hook = std::move(hook); }
    // What askYesNo() answers while this recorder exists.
    void answerQuestions(bool yes) { m_answer = yes; }

private:
    friend void showMessage(QWidget*, const QString&, MessageIcon);
    friend bool askYesNo(QWidget*, const QString&, YesNoDefault);
    std::vector<ShownMessage> m_messages;
    std::function<void(const ShownMessage&)> m_hook;
    MessageRecorder* m_previous;
    bool m_answer = false;
};

} // namespace vemo
