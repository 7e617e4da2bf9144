#pragma once
// The start-up and busy windows: the saying-of-the-day window behind the work area's windows,
// the welcome window, the splash window and the busy window "Generating report...".
#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QMdiArea;
class QTimer;
class AnimationControl;

class frmTemp : public QWidget {
    Q_OBJECT
public:
    explicit frmTemp(QWidget* parent = nullptr);

    // Creates the window, loads it and lays it borderless behind the other windows of the work
    // area, where it stays until the main window closes.
    static frmTemp* ShowIn(QMdiArea* area);

    // True when the file exists.
    bool FileExists(const QString& path) const;

    QLabel* Image1;   // banner
    QLabel* Image2;   // whole-window picture (site KELVRA)
    QLabel* Image3;   // logo
    QLabel* Label1;   // credit line
    QLabel* lblSaying;
    QLabel* lblVerse;
    AnimationControl* Animation1;
    AnimationControl* Animation2;
    AnimationControl* Animation3;
    QTimer* Timer1;

    QString secondSaying() const { return m_saying2; }

public slots:
    void Form_Load();
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    QString m_saying2;
    bool m_loaded = false;
};

class frmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit frmWelcome(QWidget* parent = nullptr);
    // Creates the window, centres it on the screen and shows it without waiting; it closes
    // itself half a second later.
    static frmWelcome* Show();
    QTimer* tmrSplashScreen;

public slots:
    void Form_Load();
    void tmrSplashScreen_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;
};

class frmSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit frmSplashScreen(QWidget* parent = nullptr);
    QLabel* Image3;

public slots:
    void Form_Load();
};

class frmAnimate : public QDialog {
    Q_OBJECT
public:
    explicit frmAnimate(QWidget* parent = nullptr);
    AnimationControl* Animation1;
    // A report run's stage and its Cancel; hidden unless the run offers them (setCancellable).
    QLabel* lblStage;
    QPushButton* cmdCancel;
    void setCancellable(bool on);

    // Shows the busy window while the work runs: load, show without waiting, play, work, stop,
    // unload. An error of the work passes on after the window is gone.
    static void Run(const std::function<void()>& work);

public slots:
    void Form_Load();
};
