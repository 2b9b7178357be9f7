/*
 * One pass over the text counts its unbalanced isolate controls, and those counts size the runs
 * put around it.
 */
#include "platform/BidiText.h"

namespace morvane::platform {

QString Isolated(QStringView text) {
    constexpr char16_t kFirstStrongIsolate = 0x2068;
    constexpr char16_t kPopDirectionalIsolate = 0x2069;
    qsizetype open = 0;
    qsizetype unmatchedClosings = 0;
    for (const QChar c : text) {
        if (c == QChar(0x2066) || c == QChar(0x2067) || c == QChar(kFirstStrongIsolate)) {
            ++open;
        } else if (c == QChar(kPopDirectionalIsolate)) {
            // Order matters: U+2069 followed by U+2066 leaves both counts at 1, giving two openers
            // in front and two closers behind.
            if (open > 0)
                --open;
            else
                ++unmatchedClosings;
        }
    }
    QString isolated(1 + unmatchedClosings, QChar(kFirstStrongIsolate));
    isolated += text;
    isolated += QString(1 + open, QChar(kPopDirectionalIsolate));
    return isolated;
}

}  // namespace morvane::platform
