/*
 * Shows the windows around the program's start and the small animated one during long work.
 * Constructors build the widgets; a separate Form_Load, called afterwards, starts timers, opens
 * clips, reads data or sets positions, depending on the window. The backdrop, put up by
 * frmTemp::ShowIn, is kept by KeepBehind under the other sub-windows and at the size of the work
 * area. The backdrop and the welcome window live on the heap and delete themselves when closed,
 * while frmAnimate::Run keeps its window only for the length of the work passed in.
 */
#include "reporting/StartupWindows.h"

#include "Settings.h"
#include "reporting/Pictures.h"
#include "server/procs/common/Sayings.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Twips of the window design in pixels (15 twips to the pixel).
constexpr int twips(int t) { return t / 15; }

// A NULL column becomes an empty text, which leaves its label blank.
QString cleaned(const QVariant& v)
{
    QString s = v.isNull() ? QString() : v.toString();
    s.remove(QChar(0x00EC));   // character 236 of the stored sayings
    return s;
}

// Needs the final size of the window, so call it after sizing. In a free area of 1920 by 1040 at
// the origin, the centre is (959, 519), and a 480 by 300 window goes to (719, 369). Without a
// screen the window stays where it is.
void centreOnScreen(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

// Keeps the background window under the other sub-windows and as large as the work area.
class KeepBehind : public QObject {
public:
    // Being a child of the sub-window, this object goes when the sub-window goes, and its filters
    // and connection with it.
    KeepBehind(QMdiArea* area, QMdiSubWindow* sub) : QObject(sub), m_viewport(area->viewport()), m_sub(sub)
    {
        m_viewport->installEventFilter(this);
        sub->installEventFilter(this);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // Lowered only once control is back in the event loop, so that the raising that comes
            // with activation is over by then. With m_sub as the timer's context, the call is
            // dropped if the sub-window is destroyed first.
            if (w == m_sub) QTimer::singleShot(0, m_sub, [s = m_sub] { s->lower(); });
        });
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The viewport is kept from the start: while the area is destroyed its viewport still sends
        // events, and asking the half-destroyed area for it is undefined.
        if (o == m_viewport && e->type() == QEvent::Resize) m_sub->setGeometry(m_viewport->rect());
        if (o == m_sub && (e->type() == QEvent::WindowActivate || e->type() == QEvent::ZOrderChange))
            QTimer::singleShot(0, m_sub, [s = m_sub] { s->lower(); });
        // The events are only watched; False lets them go on to their own widget.
        return false;
    }

private:
    QWidget* m_viewport;
    QMdiSubWindow* m_sub;
};

} // namespace

// ---------------------------------------------------------------- frmTemp

frmTemp::frmTemp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTemp"));
    setWindowTitle(QStringLiteral("Window"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(1000, 700);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Image1 = label("Image1");
    Image1->setScaledContents(true);
    Image1->setFixedHeight(90);
    Image3 = label("Image3");
    Image3->setPixmap(pictures::logo(QSize(220, 220)));
    Image3->resize(220, 220);
    Label1 = label("Label1");
    Label1->setText(QStringLiteral("Materials Management System"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->resize(260, 48);
    lblSaying = label("lblSaying");
    // Stays on show when the load fails before the sayings are read, or when there is no row.
    lblSaying->setText(QStringLiteral("Every item in its place, every patient served."));
    lblSaying->setWordWrap(true);
    lblSaying->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // layOut later replaces the left position only; top and size stay as set here.
    lblSaying->setGeometry(0, 110, 420, 90);
    QFont sf = lblSaying->font();
    sf.setItalic(true);
    sf.setPointSizeF(sf.pointSizeF() * 1.2);
    lblSaying->setFont(sf);
    lblVerse = label("lblVerse");
    lblVerse->setText(QString());
    lblVerse->setWordWrap(true);
    lblVerse->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVerse->setGeometry(0, 205, 420, 50);
    auto animation = [this](const char* name) {
        auto* a = new AnimationControl(this);
        a->setObjectName(QLatin1String(name));
        a->resize(48, 48);
        a->hide();
        return a;
    };
    Animation1 = animation("Animation1");
    Animation2 = animation("Animation2");
    Animation3 = animation("Animation3");
    Image2 = label("Image2");
    Image2->setScaledContents(true);
    Image2->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &frmTemp::Timer1_Timer);
}

frmTemp* frmTemp::ShowIn(QMdiArea* area)
{
    auto* w = new frmTemp;
    QMdiSubWindow* sub = area->addSubWindow(w, Qt::FramelessWindowHint | Qt::SubWindow);
    // The sub-window owns the widget, so closing it deletes both, and the pointer returned below
    // must not be used after that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setGeometry(area->viewport()->rect());
    new KeepBehind(area, sub);
    // Runs after the sub-window has been given the size of the work area and before anything is
    // shown, so the backdrop appears with its texts and pictures already set.
    w->Form_Load();
    sub->show();
    sub->lower();
    return w;
}

bool frmTemp::FileExists(const QString& path) const
{
    return QFileInfo(path).isFile();
}

void frmTemp::Form_Load()
{
    // Set before the steps that can fail, so that resizing still lays the window out after a load
    // that broke off.
    m_loaded = true;
    Timer1->start();
    // Every step may fail: the load then ends quietly with what it has set up.
    try {
        layOut();
        const auto rows = sp_Inv_GetSayingOfTheDay(modInventory::Connection());
        if (!rows.isEmpty()) {
            const db::Row& r = rows.first();
            lblSaying->setText(cleaned(r.value(QStringLiteral("Saying"))));
            lblVerse->setText(cleaned(r.value(QStringLiteral("verse"))));
            m_saying2 = cleaned(r.value(QStringLiteral("Saying2")));
        }
        // The clips are the program's own drawings; a clip file beside the program counts too.
        const QDir program(platform::programFolder());
        const QString tar = program.filePath(QStringLiteral("TAR.avi"));
        if (FileExists(tar) || AnimationControl::hasClip(tar)) {
            Animation2->AutoPlay = true;
            Animation2->show();
            Animation2->Open(tar);
        } else {
            Animation2->hide();
        }
        const QString vix = program.filePath(QStringLiteral("VIX.avi"));
        if (FileExists(vix) || AnimationControl::hasClip(vix)) {
            Animation3->AutoPlay = true;
            Animation3->show();
            Animation3->Open(vix);
        } else {
            Animation3->hide();
        }
        // Comes last because it undoes what the steps above have shown: one picture the size of
        // the window is raised over everything else.
        if (modInventory::gstrClientName == QLatin1String("KELVRA")) {
            lblSaying->hide();
            Animation2->hide();
            Animation3->hide();
            Image2->setPixmap(pictures::background(size()));
            Image2->setGeometry(0, 0, width(), height());
            Image2->show();
            Image2->raise();
        }
    } catch (...) {
    }
}

void frmTemp::layOut()
{
    const int w = width(), h = height();
    Image1->setPixmap(pictures::banner(QSize(w, Image1->height())));
    Image1->setGeometry(0, twips(100), w, Image1->height());
    lblSaying->move(w - lblSaying->width() - twips(300), lblSaying->y());
    lblVerse->move(w - lblVerse->width() - twips(300), lblVerse->y());
    // With a window of 1000 by 700 and a banner 90 high, y is 265 + 90 = 355. The logo then stands
    // at x 390 and the title at x 350, y 575, so that both end at x 610. The clips follow to the
    // left of the title, at 302 and 254.
    const int y = int((h - Image1->height()) / 2.3) + Image1->height();
    Image3->move((w - Image3->width()) / 2, y);
    Label1->move(Image3->x() + Image3->width() - Label1->width(), y + Image3->height());
    Animation3->move(Label1->x() - Animation3->width(), y + Image3->height());
    Animation2->move(Label1->x() - Animation3->width() - Animation2->width(), y + Image3->height());
    // isVisible is False until the window itself is shown, so during the load Form_Load sizes this
    // picture itself; later resizes are handled here.
    if (Image2->isVisible()) Image2->setGeometry(0, 0, w, h);
}

void frmTemp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes before the load are ignored, as Form_Load does the first layout.
    if (m_loaded) layOut();
}

void frmTemp::Timer1_Timer()
{
    // The first tick, ten seconds after the load, puts the second saying in place of the first;
    // later ticks write the same text again.
    lblSaying->setText(m_saying2);
}

// ---------------------------------------------------------------- frmWelcome

frmWelcome::frmWelcome(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWelcome"));
    // The window deletes itself on closing, so the pointer that Show returns is good only until
    // the timer has closed it, about half a second into the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 300);
    tmrSplashScreen = new QTimer(this);
    tmrSplashScreen->setObjectName(QStringLiteral("tmrSplashScreen"));
    tmrSplashScreen->setInterval(500);
    connect(tmrSplashScreen, &QTimer::timeout, this, &frmWelcome::tmrSplashScreen_Timer);
}

frmWelcome* frmWelcome::Show()
{
    auto* w = new frmWelcome;
    w->Form_Load();
    centreOnScreen(w);
    w->show();
    return w;
}

void frmWelcome::Form_Load()
{
    tmrSplashScreen->start();
}

void frmWelcome::tmrSplashScreen_Timer()
{
    // Stopped first, so that no further tick arrives while the closed window waits for its
    // deletion.
    tmrSplashScreen->stop();
    close();
}

void frmWelcome::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), pictures::welcome(size()));
}

// ---------------------------------------------------------------- frmSplashScreen

frmSplashScreen::frmSplashScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashScreen"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(480, 360);
    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(pictures::welcome(QSize(420, 260)));
    Image3->resize(420, 260);
}

void frmSplashScreen::Form_Load()
{
    // Centres the picture in the window's present size: at 480 by 360 it goes to (30, 50). A later
    // resize does not move it.
    Image3->move((width() - Image3->width()) / 2, (height() - Image3->height()) / 2);
}

// ---------------------------------------------------------------- frmAnimate

frmAnimate::frmAnimate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnimate"));
    setWindowTitle(QStringLiteral("Generating report..."));
    setFixedSize(300, 140);
    Animation1 = new AnimationControl(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animation1);
    lblStage = new QLabel(this);
    lblStage->setObjectName(QStringLiteral("lblStage"));
    lblStage->setAlignment(Qt::AlignCenter);
    // The stage text and the Cancel button start hidden and take no room in the layout until
    // setCancellable shows them.
    lblStage->hide();
    layout->addWidget(lblStage);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    centreOnScreen(this);
}

void frmAnimate::setCancellable(bool on)
{
    lblStage->setVisible(on);
    cmdCancel->setVisible(on);
    // The size is fixed, so it has to grow by hand: 50 pixels more make room for the text and the
    // button.
    setFixedSize(300, on ? 190 : 140);
}

void frmAnimate::Form_Load()
{
    // Opening the clip does not start it; Run calls Play once the window is shown.
    Animation1->AutoPlay = false;
    Animation1->Open(QDir(platform::programFolder()).filePath(QStringLiteral("FileCopy.AVI")));
}

void frmAnimate::Run(const std::function<void()>& work)
{
    frmAnimate window;
    window.Form_Load();
    window.Animation1->AutoPlay = false;
    window.show();
    window.Animation1->Play();
    // One pass through the event loop lets the window paint before the work begins. The work runs
    // on this same thread, so the window gets no further events unless the work processes them
    // itself.
    QApplication::processEvents();
    // Its destructor stops the clip and closes the window even when the work throws, and the
    // exception then goes on to the caller. Declared after the window, it is destroyed before it,
    // so its reference is still valid.
    struct Finish {
        frmAnimate& w;
        ~Finish()
        {
            w.Animation1->Stop();
            w.close();
        }
    } finish{window};
    work();
}
