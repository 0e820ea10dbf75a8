// Output lines, progress meter, report flushing, resource texts and the name order.
#include "platform/framework/BlendCompare.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/OutputLine.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"

#include <gmock/gmock.h>

namespace {

// One record with the line, kind and colour it must give; the record's members are code, text,
// message 1 and message 2.
struct LineCase {
    CReportRecord record;
    QString line;
    OutputLineKind kind;
    QRgb colour;
};

TEST(OutputLine, FormatsRecordsByKindAndJoinsUserMessages)
{
    const QString text2 = QStringLiteral("文件打开错误");
    // Code -1 marks plain information and gets no prefix; other codes get a letter, the code and a
    // colon. Among these, 18 and 27 are warnings, while 0, 2 and 17 are errors, so even code 0
    // with the text "No error" is shown in red.
    const LineCase cases[] = {
        {{2, text2, QStringLiteral("a.dwg"), {}}, QStringLiteral("E2:文件打开错误, a.dwg"), OutputLineKind::Error,
         qRgb(255, 0, 0)},
        {{17, QStringLiteral("输出文件失败"), {}, {}}, QStringLiteral("E17:输出文件失败"), OutputLineKind::Error,
         qRgb(255, 0, 0)},
        // Message 2 present: message 1 is written even when empty.
        {{27, QStringLiteral("T"), {}, QStringLiteral("x")}, QStringLiteral("W27:T, , x"),
         OutputLineKind::Warning, qRgb(8, 56, 255)},
        {{18, QStringLiteral("T"), QStringLiteral("op"), QStringLiteral("p")}, QStringLiteral("W18:T, op, p"),
         OutputLineKind::Warning, qRgb(8, 56, 255)},
        {{-1, QStringLiteral("文件x输出成功."), {}, {}}, QStringLiteral("文件x输出成功."),
         OutputLineKind::Information, qRgb(0, 0, 0)},
        {{-1, QStringLiteral("info"), QStringLiteral("m1"), {}}, QStringLiteral("info, m1"),
         OutputLineKind::Information, qRgb(0, 0, 0)},
        {{0, QStringLiteral("No error"), {}, {}}, QStringLiteral("E0:No error"), OutputLineKind::Error,
         qRgb(255, 0, 0)},
    };
    for (const LineCase& c : cases) {
        const OutputLine line = FormatOutputLine(c.record);
        EXPECT_EQ(line.text, c.line) << c.record.code;
        EXPECT_EQ(line.kind, c.kind) << c.record.code;
        EXPECT_EQ(line.colour, c.colour) << c.record.code;
    }
}

TEST(OutputLine, TextWithCodeHasNoSeparator)
{
    EXPECT_EQ(FormatOutputLine(QStringLiteral("忙"), 18).text, QStringLiteral("W18:忙"));
    EXPECT_EQ(FormatOutputLine(QStringLiteral("忙"), -1).text, QStringLiteral("忙"));
}

// The defaulted comparison lets whole message lists be compared at once, order included.
struct Message {
    int id;
    long long wParam;
    QString label;
    bool operator==(const Message&) const = default;
};

// Stands in as the host window for its own lifetime: the constructor registers it and the
// destructor takes it out again, so no pointer to a dead window remains. Two of them at once would
// replace each other.
class RecordingWindow : public CHostMainWindow {
public:
    RecordingWindow() { SetHostMainWindow(this); }
    ~RecordingWindow() override { SetHostMainWindow(nullptr); }
    void OutPutMsg(const CReport* report) override
    {
        // The lines are formatted during the call, because the report is emptied once it has been
        // flushed.
        for (const CReportRecord& r : report->Records())
            lines.append(FormatOutputLine(r).text);
    }
    void SendMeterMessage(int message, long long wParam, const QString& label) override
    {
        messages.push_back({message, wParam, label});
    }
    std::vector<Message> messages;
    QStringList lines;
};

TEST(ProgressMeter, NestedStartsShowOneStartAndOneStop)
{
    RecordingWindow window;
    CDiggerProgressMeter meter;
    meter.SetLabel(QStringLiteral("a.dwg"));
    meter.Start(QStringLiteral("A"));
    // The inner start, its limit, its step and its stop send nothing; only the outermost level
    // reaches the window. After the inner stop the limit of 3 and the next step count again.
    meter.Start(QStringLiteral("B"));
    meter.SetLimit(10);   // inside the nested start: ignored
    meter.MeterProgress();
    meter.Stop();
    meter.SetLimit(3);
    meter.MeterProgress();
    meter.Stop();
    const std::vector<Message> expected{{WM_PROGRESS_METER_START, 0, QStringLiteral("a.dwg--A")},
                                        {WM_PROGRESS_METER_LIMIT, 3, {}},
                                        {WM_PROGRESS_METER_STEP, 0, {}},
                                        {WM_PROGRESS_METER_STOP, 0, {}}};
    EXPECT_EQ(window.messages, expected);
    // -1 means that no start is open.
    EXPECT_EQ(meter.Depth(), -1);
}

TEST(ProgressMeter, EmptyTextAndPrefixGiveEmptyLabel)
{
    RecordingWindow window;
    CDiggerProgressMeter meter;
    meter.Start();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], (Message{WM_PROGRESS_METER_START, 0, {}}));
}

class RowsMock : public CMultiProgressRows {
public:
    MOCK_METHOD(int, BeginTaskProgress, (int, const QString&), (override));
    MOCK_METHOD(void, EndTaskProgress, (int), (override));
    MOCK_METHOD(void, StepTaskProgress, (int), (override));
    MOCK_METHOD(void, SetTaskProgressLimit, (int, int), (override));
};

TEST(ProgressMeter, DialogRowTakenAtStartAndGivenBackAtStop)
{
    RecordingWindow window;
    // A strict mock fails on any call not expected, and the sequence below also fixes the order.
    testing::StrictMock<RowsMock> rows;
    CDiggerProgressMeter meter(&rows);
    meter.SetLabel(QStringLiteral("f.pdf"));
    testing::InSequence order;
    EXPECT_CALL(rows, BeginTaskProgress(-1, QStringLiteral("f.pdf--读")));
    // The limit comes first and the row second; 4 is the row handed out at the start.
    EXPECT_CALL(rows, SetTaskProgressLimit(5, 4));
    EXPECT_CALL(rows, StepTaskProgress(4));
    EXPECT_CALL(rows, EndTaskProgress(4));
    // The expectations name no action of their own, so gmock falls back on this default, and the
    // meter gets row 4.
    ON_CALL(rows, BeginTaskProgress).WillByDefault(testing::Return(4));
    meter.Start(QStringLiteral("读"));
    EXPECT_EQ(meter.Row(), 4);
    meter.SetLimit(5);
    meter.MeterProgress();
    meter.Stop();
    EXPECT_EQ(meter.Row(), -1);
    // A window is registered, yet it hears nothing: a meter with dialog rows reports to them
    // instead.
    EXPECT_TRUE(window.messages.empty());
}

TEST(DiggerReport, FlushWritesThenEmptiesWithOrWithoutWindow)
{
    CDiggerReport report;
    // Without a window the record is not shown anywhere, but it must still be dropped, or it would
    // turn up in the window's lines below.
    report.addRecord(-1, QStringLiteral("没有窗口"));
    report.Flush();
    EXPECT_EQ(report.GetRecordCount(), 0);

    RecordingWindow window;
    report.addRecord(2, QStringLiteral("文件打开错误"), QStringLiteral("CVantrelProject::Load"));
    report.addRecord(-1, QStringLiteral("完成"));
    static_cast<CReport&>(report).Flush();  // through the base's first slot
    EXPECT_EQ(window.lines, (QStringList{QStringLiteral("E2:文件打开错误, CVantrelProject::Load"),
                                         QStringLiteral("完成")}));
    EXPECT_EQ(report.GetRecordCount(), 0);
}

TEST(ResourceString, TakesTheLibraryTextElseTheDefault)
{
    EXPECT_EQ(CResourceString(135, "任务信息输出").Text(), QStringLiteral("任务信息输出"));
    // The lookup is shared by all resource strings. It knows one id and returns nullopt for the
    // others, which then keep their default text.
    CResourceString::SetResourceLookup([](int id) -> std::optional<QString> {
        if (id == 40038)
            return QStringLiteral("PLT输出任务");
        return std::nullopt;
    });
    EXPECT_EQ(CResourceString(40038, "打印任务").Text(), QStringLiteral("PLT输出任务"));
    EXPECT_EQ(CResourceString(40039, "PDF输出任务").Text(), QStringLiteral("PDF输出任务"));
    // Removes the lookup, so that tests run later in this process see the default texts again.
    CResourceString::SetResourceLookup({});
    EXPECT_EQ(CResourceString(40038, "打印任务").Text(), QStringLiteral("打印任务"));
}

TEST(BlendCompare, SortsChineseByPinyinAndIsASign)
{
    // By code point 上 (U+4E0A) would come before 北 (U+5317), so this holds only when sorting goes
    // by pinyin.
    EXPECT_LT(BlendCompare(QStringLiteral("北京"), QStringLiteral("上海")), 0);  // bei < shang
    EXPECT_GT(BlendCompare(QStringLiteral("重庆"), QStringLiteral("安徽")), 0);
    EXPECT_EQ(BlendCompare(QStringLiteral("图纸"), QStringLiteral("图纸")), 0);
    // The result is exactly 1, not the distance of 25 between the letters.
    EXPECT_EQ(BlendCompare(QStringLiteral("z"), QStringLiteral("a")), 1);
}

}  // namespace
