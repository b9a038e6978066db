// The progress and welcome window: a borderless, slightly transparent, rounded window above
// all others, centred on the main window, with a bar that fills from left to right and a line
// of text with the percentage. One instance lives as long as the main window. It belongs to
// the user-interface thread; the link and update threads reach it through a ProgressPoster.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CJinDuTiao : public QWidget {
public:
    static constexpr int WIDTH = 541;
    static constexpr int HEIGHT = 161;

    explicit CJinDuTiao(QWidget *owner);

    // Steps that make 100 %; a total below 1 is treated as 1.
    void SetTotal(int total) { total_ = total; }
    int Total() const { return total_; }
    // A format with one floating-point field for the percentage, or a plain text.
    void SetProgressText(const QString &format) { format_ = format; }
    // Redraws the picture for this position and centres the window on its owner again.
    void SetProgress(int position);

    // The current picture (541 x 161 at the window's device pixel ratio) and the text drawn on
    // it.
    const QImage &Picture();
    QString ShownText() const { return shownText_; }
    // The filled width of the bar for a position: 27 + 489 x p / total, cut to an integer.
    int FilledWidth(int position) const;
    // The format filled in with p x 100 / total, as printf does.
    QString FormatText(int position) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void centreOnOwner();
    void draw(int position);

    QWidget *owner_;
    QImage empty_, full_, picture_; // the bars at the size that fits the device pixel ratio
    int position_ = 0;
    QString format_;
    QString shownText_;
    int total_ = 1;
};
