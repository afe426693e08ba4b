// The window's status bar: panels of fixed widths, left to right. Each width
// includes the panel's 1-px separator on its right; the last panel stretches
// to the right edge of the bar but is never narrower than its own width.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 22;

    explicit TStatusBar(const QList<int>& widths, QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(widths_.size()); }
    // An index out of range is ignored (set) or gives an empty text (get).
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;

    // The panel's rectangle in widget coordinates (separator included), or an
    // empty rectangle for an index out of range.
    QRect PanelRect(int panel) const;
    // The panel under the x coordinate, -1 if none.
    int PanelAt(int x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, BarHeight}; }

signals:
    // A mouse button pressed anywhere on the bar; panel under the cursor or -1.
    void clicked(int panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int PanelLeft(int panel) const;

    QList<int> widths_;
    QStringList texts_;
};
