#pragma once

class QDialog;

namespace kit {

// After a save the program shows a small modal notice ("KAYIT TAMAMLANDI")
// that closes itself after a moment. Tests set the duration to 0.
class SaveNotice {
public:
    static void setDurationMs(int ms);   // default 1000
    static int durationMs();
};

// Starts a one-shot timer of SaveNotice::durationMs() that closes `notice`,
// then shows it modally (returns when it has closed). A notice with
// WA_DeleteOnClose is gone afterwards.
void showSaveNotice(QDialog *notice);

} // namespace kit
