#include "stock/stockcard/BalanceRun.h"

#include "AppError.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace stockcard {

int BalanceRun::chunkPairs = 20000;

BalanceRun::BalanceRun(Labels labels, QObject* parent) : QObject(parent), m_labels(labels) {}

QString BalanceRun::elapsedText() const
{
    const qint64 s = m_start.isValid() ? std::max<qint64>(0, m_start.secsTo(QDateTime::currentDateTime())) : 0;
    return QStringLiteral("Time: %1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void BalanceRun::showTime()
{
    if (!m_start.isValid()) return;
    m_labels.time->show();
    m_labels.time->setText(elapsedText());
}

void BalanceRun::start(const QString& locationId, std::function<void(bool)> done)
{
    m_onDone = std::move(done);
    m_cancelled = false;
    m_running = true;
    m_labels.percent->setText(QStringLiteral("Initializing..."));
    m_chunks = balanceChunks(modInventory::Connection(), locationId, chunkPairs);
    m_index = 0;
    m_done = 0;
    m_total = 0;
    for (const BalanceChunk& c : m_chunks) m_total += c.pairs;
    if (m_chunks.isEmpty()) {
        finish(false);
        return;
    }
    m_labels.bar->setMaximum(m_total);
    m_labels.bar->setValue(0);
    m_start = QDateTime::currentDateTime();
    QTimer::singleShot(0, this, [this] { next(); });
}

void BalanceRun::next()
{
    if (m_cancelled) {
        finish(false);
        return;
    }
    if (m_index >= m_chunks.size()) {
        finish(true);
        return;
    }
    const BalanceChunk& chunk = m_chunks[m_index];
    m_labels.location->setText(QLatin1Char(' ') + chunk.locationName);
    m_labels.item->setText(QLatin1Char(' ') + (chunk.firstItem == chunk.lastItem ? chunk.firstItem : chunk.firstItem + QStringLiteral(" - ") + chunk.lastItem));
    showTime();
    m_labels.location->repaint();
    m_labels.item->repaint();
    try {
        db::Transaction t(modInventory::Connection());
        stock::recompute(modInventory::Connection(), chunk.scope);
        t.commit();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        QString cause = QString::fromLocal8Bit(e.what());
        if (const auto* app = dynamic_cast<const AppError*>(&e)) cause = app->description();
        ui::MsgBox(QStringLiteral("Stock card balance update stopped at %1: %2.").arg(chunk.locationName, cause), ui::Buttons::OK,
                   ui::Icon::Exclamation);
        finish(false);
        return;
    }
    m_done += chunk.pairs;
    ++m_index;
    m_labels.bar->setValue(m_done);
    m_labels.percent->setText(QStringLiteral("Updating balances %1 %").arg(m_total ? 100.0 * m_done / m_total : 100.0, 0, 'f', 2));
    m_labels.percent->repaint();
    QTimer::singleShot(0, this, [this] { next(); });
}

void BalanceRun::finish(bool finished)
{
    m_running = false;
    if (m_onDone) {
        auto done = std::move(m_onDone);
        m_onDone = nullptr;
        done(finished);
    }
}

} // namespace stockcard
