/*
 * Tests a worker-side host built on the window's host. Each call that needs the window sets
 * NeedsWindow, aborts the run and gives the refusing answer, while log text, beeps, file errors
 * and error blinks are captured for Take and TakeErrorBlinks. The host starts from the window
 * host's batch mode, Clipboard file and last decode-error beep, and learns of an abort from the
 * callback given at construction when PumpMessages is called.
 */
#include "app/WindowWorkerHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/HeadlessHost.h"

namespace {

// Each thing only the window may do: it is left to the window, the
// extraction is aborted, and the answer leaves existing files alone.
struct CWindowCase {
    const char* what;
    std::function<void(CWindowWorkerHost&)> call;
};

TEST(WindowWorkerHostTest, WhatOnlyTheWindowMayDoIsLeftToIt) {
    // The expected answers are all refusals: Cancel, false, or no duplicate chosen. Calls that
    // only show something return nothing but still count as needing the window.
    const std::vector<CWindowCase> cases = {
        {"overwrite",
         [](CWindowWorkerHost& h) { EXPECT_EQ(h.AskOverwrite("/x", true), IHost::ANSWER_CANCEL); }},
        {"save path",
         [](CWindowWorkerHost& h) {
             std::string path = "/x";
             EXPECT_FALSE(h.AskSavePath(path));
         }},
        {"yes or no", [](CWindowWorkerHost& h) { EXPECT_FALSE(h.AskYesNo("decode?")); }},
        {"duplicate", [](CWindowWorkerHost& h) { EXPECT_EQ(h.ChooseDuplicate(nullptr), nullptr); }},
        {"file error", [](CWindowWorkerHost& h) { EXPECT_FALSE(h.AskFileErrorOkCancel("e")); }},
        {"ok or cancel", [](CWindowWorkerHost& h) { EXPECT_FALSE(h.AskOkCancel("w")); }},
        {"message", [](CWindowWorkerHost& h) { h.ShowMessage("m"); }},
        {"warning", [](CWindowWorkerHost& h) { h.ShowWarning("w"); }},
        {"refresh", [](CWindowWorkerHost& h) { h.RefreshOutputList(); }},
        {"live output", [](CWindowWorkerHost& h) { h.AddLiveOutput("a.bin"); }},
        {"clipboard input", [](CWindowWorkerHost& h) { h.ShowClipboardInput(12); }},
    };
    CHeadlessHost window;
    for (const CWindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh host for each case, so the flag and the abort seen after the call come from that
        // call alone; no abort callback is passed here.
        CWindowWorkerHost host({}, window);
        EXPECT_FALSE(host.NeedsWindow());
        c.call(host);
        EXPECT_TRUE(host.NeedsWindow());
        EXPECT_TRUE(host.IsAborted());
        // Nothing reaches the log: the window says it when it asks.
        EXPECT_EQ(host.Take().strLog, "");
    }
}

TEST(WindowWorkerHostTest, KeepsWhatTheWindowShowsAndStartsFromTheWindowsState) {
    CHeadlessHost window;
    window.SetBatch(false);
    window.SetClipboardFile("/tmp/clip");
    window.SetLastDecodeErrorBeep(42);
    bool abort = false;
    // The callback reads abort by reference, so setting it later takes effect at the next pump.
    CWindowWorkerHost host([&abort] { return abort; }, window);
    EXPECT_FALSE(host.IsBatch());
    EXPECT_EQ(host.ClipboardFile(), "/tmp/clip");
    EXPECT_EQ(host.LastDecodeErrorBeep(), 42);
    host.AppendLog("line\r\n");
    host.Beep();
    host.ErrorBlink();
    host.ErrorBlink();
    host.CountFileError("disk full");
    // With abort still false, pumping returns true and the host stays unaborted.
    EXPECT_TRUE(host.PumpMessages());
    EXPECT_FALSE(host.IsAborted());
    EXPECT_FALSE(host.NeedsWindow());
    const CCapturedHostOutput captured = host.Take();
    EXPECT_EQ(captured.strLog, "line\r\n");
    EXPECT_EQ(captured.nBeeps, 1);
    EXPECT_EQ(captured.nFileErrors, 1);
    EXPECT_EQ(captured.strLastFileError, "disk full");
    // TakeErrorBlinks gives 2 and then 0, so reading the blinks clears them.
    EXPECT_EQ(host.TakeErrorBlinks(), 2);
    EXPECT_EQ(host.TakeErrorBlinks(), 0);
    // The run's abort comes through the pump.
    abort = true;
    host.PumpMessages();
    EXPECT_TRUE(host.IsAborted());
    // An abort coming from the run does not set NeedsWindow; only the window-only calls do that.
    EXPECT_FALSE(host.NeedsWindow());
}

}  // namespace
