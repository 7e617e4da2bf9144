#pragma once
// Figures as a clerk reads them on the screen: what a grid draws in each visible cell and what a
// box has room for. A figure here is a text that reads as one number (digits with grouping commas,
// a point, a sign or parentheses, a "%"), found by its own pattern, not by the program's.
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextItem>

namespace testsupport {

inline bool readsAsFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral(R"(^\s*(\(?[-+]?(\d{1,3}(,\d{3})+|\d*)(\.\d+)?\)?%?)\s*$)"));
    const QRegularExpressionMatch m = figure.match(text);
    return m.hasMatch() && text.contains(QRegularExpression(QStringLiteral("\\d")));
}

// A paint device that keeps the texts drawn on it with where they were drawn.
class DrawnTexts : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        QRectF where;
    };
    explicit DrawnTexts(const QWidget* like) : m_like(like) {}
    ~DrawnTexts() override = default;
    QList<Drawn> drawn() const { return m_engine.drawn; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_like->width();
        case PdmHeight: return m_like->height();
        case PdmWidthMM: return m_like->widthMM();
        case PdmHeightMM: return m_like->heightMM();
        case PdmDpiX: case PdmPhysicalDpiX: return m_like->logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return m_like->logicalDpiY();
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QList<Drawn> drawn;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            drawn << Drawn{item.text(), m_transform.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()))};
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}

    private:
        QTransform m_transform;
    };
    const QWidget* m_like;
    mutable Engine m_engine;
};

// The text drawn in each cell wholly inside the grid's viewport, by (row, column) of the model.
inline QMap<QPair<int, int>, QString> drawnCells(QTableView* grid)
{
    QWidget* port = grid->viewport();
    DrawnTexts device(port);
    {
        QPainter painter(&device);
        port->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QMap<QPair<int, int>, QString> out;
    for (const DrawnTexts::Drawn& d : device.drawn()) {
        const QModelIndex i = grid->indexAt(d.where.center().toPoint());
        if (!i.isValid()) continue;
        QString& cell = out[{i.row(), i.column()}];
        cell += d.text;
    }
    return out;
}

// The figures a window's visible grids draw other than whole, each as
// "<grid> (<row>, <column>): "<drawn>" for "<figure>"", and the count of figure cells looked at.
inline QStringList cutGridFigures(QWidget* window, int* looked = nullptr)
{
    QStringList out;
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model() || grid->viewport()->width() <= 0) continue;
        const QMap<QPair<int, int>, QString> drawn = drawnCells(grid);
        const QRect port = grid->viewport()->rect();
        QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (grid->isRowHidden(r)) continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 2) continue;
                const QModelIndex i = m->index(r, c);
                if (!port.contains(grid->visualRect(i))) continue;
                const QString full = m->data(i).toString();
                if (!readsAsFigure(full)) continue;
                if (looked) ++*looked;
                const QString shown = drawn.value({r, c});
                if (shown.trimmed() != full.trimmed())
                    out << QStringLiteral("%1 (%2, %3): \"%4\" for \"%5\"").arg(grid->objectName()).arg(r + 1).arg(c).arg(shown, full);
            }
        }
    }
    return out;
}

// The room a line edit gives its text.
inline int boxRoom(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins m = e->textMargins();
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
}

// The visible boxes of a window whose figure is wider than their room, each as
// "<box>: "<figure>" (<needed> > <room>)", and the count of figure boxes looked at.
inline QStringList cutFigureBoxes(QWidget* window, int* looked = nullptr)
{
    QStringList out;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || e->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget())) continue;
        const QString text = e->displayText();
        if (!readsAsFigure(text)) continue;
        if (looked) ++*looked;
        const int needed = e->fontMetrics().horizontalAdvance(text), room = boxRoom(e);
        if (needed > room) out << QStringLiteral("%1: \"%2\" (%3 > %4)").arg(e->objectName(), text).arg(needed).arg(room);
    }
    return out;
}

} // namespace testsupport
