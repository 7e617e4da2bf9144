#pragma once
// The program's own pictures and animation clips, drawn here.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QTimer;

namespace pictures {

QIcon printerIcon();
QIcon workbookIcon();
QIcon documentIcon();
// The banner along the top of the work area's background window.
QPixmap banner(const QSize& size);
// The program's logo: a cross over stacked boxes.
QPixmap logo(const QSize& size);
// The welcome picture shown at start.
QPixmap welcome(const QSize& size);
// The whole-window picture of the background window at one site.
QPixmap background(const QSize& size);

} // namespace pictures

// An animation control: opens one of the program's clips by its file name and plays it.
class AnimationControl : public QWidget {
    Q_OBJECT
public:
    explicit AnimationControl(QWidget* parent = nullptr);

    // The clips the program draws: "TAR.avi", "VIX.avi", "TARVIXGOLD.avi", "FileCopy.AVI"
    // (names compared ignoring case; a folder in front is ignored).
    static bool hasClip(const QString& fileName);
    // Opens a clip; an unknown clip raises "File not found: <name>". With automatic play on,
    // the clip starts at once.
    void Open(const QString& fileName);
    void Close();
    // Plays continuously from the first frame.
    void Play();
    void Stop();
    bool AutoPlay = false;
    bool isPlaying() const;
    QString clip() const { return m_clip; }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_clip;
    int m_frame = 0;
    QTimer* m_timer;
};
