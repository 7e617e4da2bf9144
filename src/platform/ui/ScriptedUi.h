#pragma once
// The test implementation of the user-interface seam: records every message, answers from a
// script, runs a handler registered for each modal window, and turns the end of the program
// into an exception.
#include "ui/Ui.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>

namespace ui {

struct Message {
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
};

class ScriptedUi : public Ui {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString inputSecret(const QString& prompt, const QString& title, bool* ok) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    int execModal(QDialog* dialog) override;
    void showModeless(QWidget* window) override;
    [[noreturn]] void endProgram() override;

    // Answers for the next message boxes, in order. Without one, a box gets its first button
    // (OK, Yes, Abort, Retry).
    void answer(Answer a) { m_answers.push_back(a); }
    // Texts for the next input boxes; an empty optional cancels.
    void typeInInput(const QString& text) { m_inputs.push_back({true, text}); }
    void cancelInput() { m_inputs.push_back({false, QString()}); }
    void chooseFile(const QString& path) { m_files.push_back(path); }
    // A handler for a modal window by its objectName: it drives the window and returns its result.
    void onModal(const QString& objectName, std::function<int(QDialog*)> handler) { m_modal[objectName] = std::move(handler); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    Message last() const { return m_messages.isEmpty() ? Message{} : m_messages.last(); }
    void clear() { m_messages.clear(); }
    QStringList modalsShown() const { return m_modalsShown; }
    QList<QWidget*> modelessShown() const { return m_modeless; }
    int unansweredLeft() const { return int(m_answers.size()); }

private:
    QList<Message> m_messages;
    std::deque<Answer> m_answers;
    std::deque<std::pair<bool, QString>> m_inputs;
    std::deque<QString> m_files;
    QMap<QString, std::function<int(QDialog*)>> m_modal;
    QStringList m_modalsShown;
    QList<QWidget*> m_modeless;
};

} // namespace ui
