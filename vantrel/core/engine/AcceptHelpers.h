#pragma once
// Which format reader takes a file, and how a worker gets its readers' accept helpers.
#include "platform/plugins/AcceptHelpers.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

enum class AcceptHelperKind { Dwg, Plt, Pdf, Ovg };
constexpr int kAcceptHelperKinds = 4;

// By the lower-case extension (without the dot); none for a format no reader takes.
std::optional<AcceptHelperKind> AcceptHelperKindFor(const QString& extension);
// By the path's extension as the extension table sees it: its last four characters, lower-cased (".dwg").
std::optional<AcceptHelperKind> DrawingFileKind(const QString& path);

// Makes a helper of the kind; null (or an exception) when it cannot.
using AcceptHelperFactory = std::function<std::unique_ptr<CFileAcceptHelper>(AcceptHelperKind)>;
// The format readers' own helpers.
std::unique_ptr<CFileAcceptHelper> MakeAcceptHelper(AcceptHelperKind kind);
