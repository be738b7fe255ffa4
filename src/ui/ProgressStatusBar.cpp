/*
 * Lays a progress pane over the status bar's stretching label. SetText feeds the same text to
 * both, SetProgress shows or removes the pane, and SetErrorBlink starts the pane's timer-driven
 * red blink. The pane paints its text twice, clipped to the done and remaining parts, and signals
 * BlinkEnded so the bar can hide it.
 */
#include "ui/ProgressStatusBar.h"

#include <QLabel>
#include <QPainter>

CProgressPane::CProgressPane(QWidget* parent) : QWidget(parent) {
    setObjectName("progressPane");
    // paintEvent covers every pixel with its two parts, so no background needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_blink, &QTimer::timeout, this, &CProgressPane::BlinkStep);
    hide();
}

void CProgressPane::SetPercent(int percent) {
    if (percent == m_nPercent) return;
    m_nPercent = percent;
    update();
}

void CProgressPane::SetText(const QString& text) {
    m_strText = text;
    update();
}

QString CProgressPane::Text() const {
    // The error text holds through the off phases as well, until BlinkStep ends the blink.
    return m_bBlinkOn || m_nBlinkSteps > 0 ? QString(kErrorsDetectedText) : m_strText;
}

void CProgressPane::StartBlink(int steps, int intervalMs) {
    m_nBlinkSteps = steps;
    m_bBlinkOn = true;
    m_blink.start(intervalMs);
    update();
}

void CProgressPane::BlinkStep() {
    // With 10 steps the pane is red at the start and after timeouts 2, 4, 6 and 8; the tenth
    // timeout ends it off.
    --m_nBlinkSteps;
    m_bBlinkOn = !m_bBlinkOn;
    if (m_nBlinkSteps <= 0) {
        m_nBlinkSteps = 0;
        m_blink.stop();
        m_bBlinkOn = false;
        emit BlinkEnded();
    }
    update();
}

void CProgressPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    const int percent = std::clamp(m_nPercent, 0, 100);
    // Example: 200 pixels at 37 percent split at 74; a negative percent clamps to 0, so everything
    // is drawn as the rest.
    const int split = all.width() * percent / 100;
    const QRect done(all.left(), all.top(), split, all.height());
    const QRect rest(all.left() + split, all.top(), all.width() - split, all.height());
    const QPalette& pal = palette();
    const QColor doneBack = m_bBlinkOn ? QColor(255, 0, 0) : pal.color(QPalette::Highlight);
    const QColor doneText = pal.color(QPalette::HighlightedText);
    const QColor restBack = m_bBlinkOn ? QColor(192, 0, 0) : pal.color(QPalette::Button);
    const QColor restText = m_bBlinkOn ? QColor(255, 255, 255) : pal.color(QPalette::ButtonText);
    const QString text = Text();
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    const QRect textRect = all.adjusted(4, 0, -4, 0);
    // Same text, same rectangle, clipped to each part in turn, so its colour changes where the bar
    // ends.
    painter.fillRect(rest, restBack);
    painter.setClipRect(rest);
    painter.setPen(restText);
    painter.drawText(textRect, flags, text);
    painter.fillRect(done, doneBack);
    painter.setClipRect(done);
    painter.setPen(doneText);
    painter.drawText(textRect, flags, text);
}

CProgressStatusBar::CProgressStatusBar(QWidget* parent)
    : QStatusBar(parent), m_pText(new QLabel(this)), m_pPane(new CProgressPane(this)) {
    setObjectName("statusBar");
    m_pText->setObjectName("statusText");
    m_pText->setTextFormat(Qt::PlainText);
    addWidget(m_pText, 1);
    connect(m_pPane, &CProgressPane::BlinkEnded, this, [this] {
        // After the blink the pane shows the label's text again, and is hidden only if no progress
        // is pending.
        m_pPane->SetText(m_pText->text());
        if (m_pPane->Percent() < 0) m_pPane->hide();
    });
}

void CProgressStatusBar::SetText(const QString& text) {
    m_pText->setText(text);
    m_pPane->SetText(text);
}

QString CProgressStatusBar::Text() const {
    return m_pText->text();
}

void CProgressStatusBar::SetProgress(int percent) {
    if (percent > 100) percent = 100;
    if (percent >= 0) {
        m_pPane->SetPercent(percent);
        // Placed before showing, and raised over the label it covers.
        PlacePane();
        m_pPane->show();
        m_pPane->raise();
        return;
    }
    m_pPane->SetPercent(-1);
    // During a blink the pane stays; BlinkEnded hides it later because the percent is now
    // negative.
    if (!m_pPane->IsBlinking()) m_pPane->hide();
}

void CProgressStatusBar::SetErrorBlink(int steps, int intervalMs) {
    PlacePane();
    m_pPane->show();
    m_pPane->raise();
    m_pPane->StartBlink(steps, intervalMs);
}

void CProgressStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    PlacePane();
}

// The pane covers the text pane, one pixel in from each side.
void CProgressStatusBar::PlacePane() {
    m_pPane->setGeometry(m_pText->geometry().adjusted(1, 1, -1, -1));
}
