/*
 * Carries out the program's dialog requests with Qt's own widgets. The three message calls all end
 * in showBox, which turns the program's button, icon and answer values into those of QMessageBox
 * and the pressed button back into an Answer. Text and file prompts go straight to Qt's ready-made
 * dialogs, placed over the active window. Modeless windows are put into the MDI area once one has
 * been set, and stand alone before that. A long read holds a progress object and calls its step as
 * rows arrive; the dialog appears only after a delay and goes away when the object is destroyed.
 */
#include "ui/DesktopUi.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <cstdio>
#include <cstdlib>

namespace ui {

Answer DesktopUi::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return showBox(text, buttons, icon, title, nullptr);
}

Answer DesktopUi::question(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton)
{
    return showBox(text, buttons, icon, title, &defaultButton);
}

Answer DesktopUi::messageWithDetails(const QString& text, const QString& details, Buttons buttons, Icon icon, const QString& title)
{
    return showBox(text, buttons, icon, title, nullptr, details);
}

// The default button comes as a pointer so that "none given" (null) differs from every real
// Answer.
Answer DesktopUi::showBox(const QString& text, Buttons buttons, Icon icon, const QString& title, const Answer* defaultButton,
                          const QString& details)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    // A Buttons value without a case below would leave this set empty, so a new value needs its
    // case here.
    QMessageBox::StandardButtons b;
    switch (buttons) {
    case Buttons::OK: b = QMessageBox::Ok; break;
    case Buttons::OKCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: b = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(b);
    // Must come after setStandardButtons: Qt looks the default up among the buttons the box
    // already has and ignores one that is not there.
    if (defaultButton) {
        switch (*defaultButton) {
        case Answer::OK: box.setDefaultButton(QMessageBox::Ok); break;
        case Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
        case Answer::Abort: box.setDefaultButton(QMessageBox::Abort); break;
        case Answer::Retry: box.setDefaultButton(QMessageBox::Retry); break;
        case Answer::Ignore: box.setDefaultButton(QMessageBox::Ignore); break;
        case Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
        case Answer::No: box.setDefaultButton(QMessageBox::No); break;
        }
    }
    // A short text makes a box narrower than its title, which the window manager then cuts ("I...").
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(title) + 160, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result counts as the answer that commits to least: No for a Yes/No box, Cancel for
    // the rest, even where the box shows no Cancel button (OK alone, Abort/Retry/Ignore).
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

// Cancel gives an empty string, as does an empty entry; only ok tells the two apart.
QString DesktopUi::input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    return QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, ok);
}

QString DesktopUi::inputSecret(const QString& prompt, const QString& title, bool* ok)
{
    return QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Password, QString(), ok);
}

// An empty result means that the user cancelled.
QString DesktopUi::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

// Qt asks before an existing file is chosen for overwriting; an empty result means that the user
// cancelled.
QString DesktopUi::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

int DesktopUi::execModal(QDialog* dialog)
{
    return dialog->exec();
}

void DesktopUi::showModeless(QWidget* window)
{
    if (m_mdi) {
        QMdiSubWindow* sub = m_mdi->addSubWindow(window);
        // Closing the sub-window deletes it together with the window inside, so a caller must not
        // use its pointer after that. Without an MDI area the window keeps its own setting.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        window->show();
    } else {
        window->show();
    }
}

namespace {

// A long read's dialog over the main window, shown once the read has taken half a second: the rows
// read so far, a moving bar (the total is known only at the end) and Cancel, which Esc and the
// close button also press. Application-modal: nothing else can close the reading window meanwhile.
class ReadProgressDialog : public Progress {
public:
    ReadProgressDialog(QWidget* owner, const QString& what) : m_owner(owner), m_what(what) { m_clock.start(); }
    // Without a dialog no cursor was pushed, so there is none to restore; otherwise this undoes
    // the one override made in show().
    ~ReadProgressDialog() override
    {
        if (!m_dialog) return;
        QApplication::restoreOverrideCursor();
        m_dialog->close();
    }
    ReadProgressDialog(const ReadProgressDialog&) = delete;
    ReadProgressDialog& operator=(const ReadProgressDialog&) = delete;

    // False tells the reader to stop. With the delay at 500, a call after 300 ms returns true at
    // once, and the first call after 500 ms or more builds the dialog.
    bool step(qsizetype read) override
    {
        if (!m_dialog) {
            if (m_clock.elapsed() < DesktopUi::progressDelayMs) return true;
            show();
        }
        // %L2 writes the count with the locale's grouping, so 12500 reads "12,500" in an English
        // one.
        m_dialog->setLabelText(QStringLiteral("Reading %1...\n%L2 rows read").arg(m_what).arg(read));
        // The read keeps the event loop waiting, so the bar moves and Cancel is heard only here.
        // The cancel state is asked afterwards, so that a click handled in this call already stops
        // the read.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    void show()
    {
        m_dialog = std::make_unique<QProgressDialog>(m_owner ? m_owner->window() : QApplication::activeWindow());
        m_dialog->setWindowTitle(QStringLiteral("Inventory"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
        // An empty range makes Qt show a busy bar instead of a percentage.
        m_dialog->setRange(0, 0);
        // The delay has already been waited out in step(); Qt's own waiting time would come on top
        // of it.
        m_dialog->setMinimumDuration(0);
        // With both switched off, Qt does not hide the dialog on reaching an end value; it stays
        // until the destructor or Cancel.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumWidth(m_dialog->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
        // The reading window shows the hourglass; the dialog's Cancel the pointer that presses it.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_dialog->show();
    }

    // May be null; the active window then stands in as the dialog's parent.
    QWidget* m_owner;
    QString m_what;
    QElapsedTimer m_clock;
    // Null until the delay has passed; once set, an override cursor is in force too.
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

int DesktopUi::progressDelayMs = 500;

// The caller owns the result and must keep it for as long as the read runs, since the delay counts
// from here and its destruction closes the dialog.
std::unique_ptr<Progress> DesktopUi::progress(QWidget* owner, const QString& what)
{
    return std::make_unique<ReadProgressDialog>(owner, what);
}

void DesktopUi::endProgram()
{
    // Nothing to go back to: the process ends here, without running the windows' unload
    // handling; every write was committed or rolled back before.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers and need not write out buffered C streams,
    // hence the flush before it.
    std::_Exit(0);
}

} // namespace ui
