#pragma once

#include <QString>
#include <QStringView>

namespace morvane::platform {

// `text` as a bidirectional isolate, so that nothing in it can reorder the text around it.
// Isolates the text itself leaves open are closed, and for each of its unmatched closings one
// more isolate is opened first: otherwise a text holding U+2069 would end the isolate early.
// The embeddings and overrides it holds end with the isolate.
QString Isolated(QStringView text);

}  // namespace morvane::platform
