// How the window keeps up while it scans a large input: the real main
// window (offscreen unless a display is given) opens the mbox named on the
// command line; a timer that fires every 10 ms records how long the message
// pump left it waiting and how often the progress pane moved, and after
// ESC_AFTER_MS presses Esc and measures how long the scan takes to stop.
//
//   window_responsiveness MBOX [ESC_AFTER_MS]
//
// Without ESC_AFTER_MS the scan runs to its end. Prints the pump's longest
// gap, the progress pane's longest gap between moves, and the time from Esc
// to the end of the scan.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "ui/MainDialog.h"
#include "ui/ProgressStatusBar.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_responsiveness MBOX [ESC_AFTER_MS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mbox = QString::fromLocal8Bit(argv[1]);
    const qint64 escAfter = argc > 2 ? std::atoll(argv[2]) : -1;

    CSettings settings;
    CMainDialog window(settings, CSettingsFile());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);

    QElapsedTimer clock;
    qint64 lastTick = -1, longestTick = 0;
    qint64 lastMove = -1, longestMove = 0;
    int lastPercent = -2, moves = 0;
    qint64 escAt = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0) longestTick = std::max(longestTick, now - lastTick);
        lastTick = now;
        const int percent = window.ProgressBar()->Pane()->Percent();
        if (percent >= 0 && percent != lastPercent) {
            if (lastMove >= 0) longestMove = std::max(longestMove, now - lastMove);
            lastMove = now;
            lastPercent = percent;
            ++moves;
        }
        if (escAfter >= 0 && escAt < 0 && now >= escAfter) {
            escAt = clock.elapsed();
            QTest::keyClick(&window, Qt::Key_Escape);
        }
    });
    ticker.start(10);
    clock.start();
    window.OpenPaths({mbox});
    const qint64 end = clock.elapsed();
    ticker.stop();

    const double megabytes = static_cast<double>(std::filesystem::file_size(argv[1])) / 1e6;
    std::printf("input            %.0f MB\n", megabytes);
    std::printf("scan            %6lld ms%s\n", static_cast<long long>(end),
                window.StatusText() == "Operation Aborted!" ? " (aborted)" : "");
    std::printf("pump gap max    %6lld ms\n", static_cast<long long>(longestTick));
    std::printf("progress moves  %6d, longest gap %lld ms\n", moves,
                static_cast<long long>(longestMove));
    if (escAt >= 0)
        std::printf("Esc to stop     %6lld ms (pressed at %lld ms)\n",
                    static_cast<long long>(end - escAt), static_cast<long long>(escAt));
    return 0;
}
