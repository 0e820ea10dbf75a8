#include "vantrel/settings/SettingsRoad.h"

#include <array>
#include <utility>

namespace {

using Kind = CSettingsRoad::Kind;

constexpr std::array<std::pair<int, Kind>, 15> kCommands{{
    {33081, Kind::kFull},           // page settings
    {32889, Kind::kGateAndDialog},  // predefined settings: the configuration manager
    {32862, Kind::kFull},           // PLT file output
    {32865, Kind::kFull},           // PDF file output
    {33150, Kind::kFull},           // DWG plug-in: splitting drawings
    {32861, Kind::kFull},           // DWG plug-in settings
    {32867, Kind::kFull},           // PDF plug-in settings
    {32866, Kind::kDialogOnly},     // OVG plug-in settings
    {32869, Kind::kFull},           // printers and papers
    {32871, Kind::kFull},           // watermark (menu)
    {1017, Kind::kFull},            // watermark (toolbar)
    {32873, Kind::kFull},           // extraction
    {32875, Kind::kFull},           // summary tables
    {32878, Kind::kFull},           // frame sizes
    {32881, Kind::kFull},           // scales
}};

}  // namespace

std::optional<CSettingsRoad::Kind> CSettingsRoad::KindOf(int command)
{
    for (const auto& [id, kind] : kCommands)
        if (id == command)
            return kind;
    return std::nullopt;
}

bool CSettingsRoad::Run(Kind kind, const std::function<bool()>& dialog)
{
    if (kind != Kind::kDialogOnly && !m_host.TryToDoCommandExclusively(kGateWaitMs, false))
        return false;
    const bool withTask = kind == Kind::kFull && m_host.HasActiveTask();
    if (withTask)
        m_host.SyncActiveTaskConfigs();
    const bool confirmed = dialog();
    if (confirmed && withTask)
        m_host.ApplyConfigsToActiveTask();
    return confirmed;
}

bool CSettingsRoad::RunCommand(int command, const std::function<bool()>& dialog)
{
    const std::optional<Kind> kind = KindOf(command);
    return kind && Run(*kind, dialog);
}
