#pragma once
// The status bar of the main window: the command prompt or status text in
// its stretching pane, and over that pane, while long work runs, a progress
// pane that shows the same text split at the done percentage. After a
// decoding error the pane blinks red with "Errors detected. See log window."

#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

class CProgressPane : public QWidget {
    Q_OBJECT
  public:
    explicit CProgressPane(QWidget* parent);

    // Negative: no progress shown.
    void SetPercent(int percent);
    int Percent() const { return m_nPercent; }
    void SetText(const QString& text);
    QString Text() const;
    // Blinks for steps phases of intervalMs each; replaces a running blink.
    void StartBlink(int steps, int intervalMs);
    bool IsBlinking() const { return m_blink.isActive(); }
    bool IsBlinkOn() const { return m_bBlinkOn; }

  signals:
    // The blink ended; the owner hides the pane when no progress is shown.
    void BlinkEnded();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void BlinkStep();

    int m_nPercent = -1;
    QString m_strText;
    QTimer m_blink;
    int m_nBlinkSteps = 0;
    bool m_bBlinkOn = false;
};

class CProgressStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit CProgressStatusBar(QWidget* parent);

    void SetText(const QString& text);
    QString Text() const;
    // Values above 100 count as 100; 0 or more shows the progress pane, a
    // negative value removes it unless it is blinking.
    void SetProgress(int percent);
    void SetErrorBlink(int steps, int intervalMs);
    CProgressPane* Pane() const { return m_pPane; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlacePane();

    QLabel* m_pText;
    CProgressPane* m_pPane;
};

// The text the pane shows while the blink is on.
inline constexpr const char* kErrorsDetectedText = "Errors detected. See log window.";
