#pragma once
// What the line handling of one encoding tells the extraction driver after a
// line: whether output was produced, whether the output file is finished and
// what the driver must show or log. The handling moves the driver's decode
// state itself; everything else the driver does on its own side.

struct CLineOutcome {
    // The decoder's result for the line, or -1 when the line went to no
    // decoder (header lines skipped, lines ignored, raw copies).
    int m_nResult = -1;
    // Bytes written to the output file for this line.
    int m_nBytes = 0;
    // The driver sets dataWritten.
    bool m_bDataWritten = false;
    // The data starts with this line: the driver logs the start with the
    // encoding's description.
    bool m_bDataStarts = false;
    // The decode state became Complete: the driver sets stop.
    bool m_bStop = false;
    // The handling finished the output file: the driver closes it now
    // instead of in its final step.
    bool m_bFinishOutput = false;
    // The progress indicator shows 100 %.
    bool m_bFullProgress = false;
};
