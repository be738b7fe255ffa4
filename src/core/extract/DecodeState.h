#pragma once
// Where the extraction of one output file stands. Every line handling reads
// it to decide what a line is and moves it on; the driver reads it between
// parts and after each line.

enum class EDecodeState {
    // The data has not begun: the handling looks for its start (a begin
    // line, the blank line after a MIME header, "=ybegin"...).
    SeekingData,
    // Lines are data and go to the decoder.
    InData,
    // The data began and stopped (its part ended, or a line that is no data
    // came); the next data line resumes it.
    Paused,
    // Plain text: the Content- fields are past, and the blank line that ends
    // the header starts the body.
    AwaitingBody,
    // The output file is whole: no further line is read for it.
    Complete,
    // A decoding error asked for the part's duplicate, which replaces the
    // part before the next line is read.
    SwitchToDuplicate,
};
