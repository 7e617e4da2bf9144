#include "ui/DesktopUi.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace ui {

Answer DesktopUi::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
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
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString DesktopUi::input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    return QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, ok);
}

QString DesktopUi::inputSecret(const QString& prompt, const QString& title, bool* ok)
{
    return QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Password, QString(), ok);
}

QString DesktopUi::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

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
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        window->show();
    } else {
        window->show();
    }
}

void DesktopUi::endProgram()
{
    // Nothing to go back to: the process ends here, without running the windows' unload
    // handling; every write was committed or rolled back before.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace ui
