// The text table: exact texts, complete rows, matching printf fields, safe look-ups.
#include "presets/Language.h"
#include "presets/TextTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One expected text: a table row, given as a number or a TXT_ name, a LANG_ value and the exact
// wording, including odd spelling and punctuation.
struct Quoted {
    int row;
    int language;
    const char *text;
};

// Texts the windows and messages depend on word for word.
constexpr Quoted kQuoted[] = {
    // English, spread over the whole table
    {1, LANG_ENGLISH, "The Program is Running!"},
    {2, LANG_ENGLISH, "Successful"},
    {3, LANG_ENGLISH, "Search.."},
    {4, LANG_ENGLISH, "Suspended"},
    {10, LANG_ENGLISH, "ModeNO.:"},
    {21, LANG_ENGLISH, "Read Device Data:%5.0f %%"},
    {25, LANG_ENGLISH, "Updown Device:%0.0f %%"},
    {27, LANG_ENGLISH, "Tip!"},
    {28, LANG_ENGLISH, "Update Windown ..."},
    {29, LANG_ENGLISH, "Onling_Update:%5.0f %%"},
    {31, LANG_ENGLISH, "Whether to exit the program!"},
    {34, LANG_ENGLISH, "The first %d instruction error"},
    {40, LANG_ENGLISH, "No files。"},
    {41, LANG_ENGLISH, "The data has a password ."},
    {42, LANG_ENGLISH, "Wrong file version。"},
    {44, LANG_ENGLISH, "File already exists!\n Whether or not covered!"},
    {45, LANG_ENGLISH, "Delete failed.\n no files!"},
    {48, LANG_ENGLISH, "Warning"},
    {58, LANG_ENGLISH, "The file was not communication updates!Please make sure the upgrade again!"},
    {61, LANG_ENGLISH, "Software update,Whether to update!"},
    {62, LANG_ENGLISH, "Update failed!\r\nPlease run the software as an administrator!"},
    {66, LANG_ENGLISH, "Ready"},
    {74, LANG_ENGLISH, "Basis CH6 after right"},
    {77, LANG_ENGLISH, "exit"},
    {90, LANG_ENGLISH, "0'"},
    {91, LANG_ENGLISH, "180'"},
    {98, LANG_ENGLISH, "DBu:"},
    {108, LANG_ENGLISH, "Link L&R"},
    {113, LANG_ENGLISH, "No"},
    {121, LANG_ENGLISH, "Link"},
    {122, LANG_ENGLISH, "Mode%d"},
    {133, LANG_ENGLISH, "High line"},
    {135, LANG_ENGLISH, "File Call"},
    {TXT_CENTER, LANG_ENGLISH, "Center"},
    {TXT_SUB, LANG_ENGLISH, "Sub"},
    {TXT_MODEL_LANGUAGE, LANG_ENGLISH, "Model/Language"},
    {TXT_SAVE_UPLOAD, LANG_ENGLISH, "Save/UpLoad"},
    {TXT_CONNECT_CLOUD, LANG_ENGLISH, "Connect Cloud"},
    {TXT_INPUT_SET, LANG_ENGLISH, "Input Set"},
    {TXT_NOISE_GATE, LANG_ENGLISH, "Noise Gate"},
    {TXT_UPDATE_SCENE_DATA, LANG_ENGLISH, "Update Scene Data:%5.0f %%"},
    {TXT_INVOCATION_FAILED, LANG_ENGLISH, "Invocation pattern of failure!"},
    {TXT_ABOUT_MENU, LANG_ENGLISH, "&About MVT330..."},

    // Simplified Chinese
    {14, LANG_SIMPLIFIED, "电脑储存模式"},
    {17, LANG_SIMPLIFIED, "删除电脑保存的模式"},
    {18, LANG_SIMPLIFIED, "上传模式至设备"},
    {25, LANG_SIMPLIFIED, "升级设备:%0.0f %%"},
    {28, LANG_SIMPLIFIED, "更新窗口中..."},
    {29, LANG_SIMPLIFIED, "在线下载进度:%5.0f %%"},
    {33, LANG_SIMPLIFIED, "设备关闭调节!"},
    {34, LANG_SIMPLIFIED, "第%d条指令错误"},
    {35, LANG_SIMPLIFIED, "保存失败!"},
    {40, LANG_SIMPLIFIED, "无文件。"},
    {44, LANG_SIMPLIFIED, "文件已存在!\n 是否覆盖!"},
    {48, LANG_SIMPLIFIED, "警告!"},
    {67, LANG_SIMPLIFIED, "输入不支持名称。"},
    {69, LANG_SIMPLIFIED, "以CH1前左为基准"},
    {70, LANG_SIMPLIFIED, "以CH2前右为基准"},
    {71, LANG_SIMPLIFIED, "以CH3后左为基准"},
    {72, LANG_SIMPLIFIED, "以CH4后右为基准"},
    {73, LANG_SIMPLIFIED, "以CH5后右为基准"},
    {74, LANG_SIMPLIFIED, "以CH6后右为基准"},
    {75, LANG_SIMPLIFIED, "确定修改"},
    {81, LANG_SIMPLIFIED, "分频器"},
    {82, LANG_SIMPLIFIED, "前左"},
    {83, LANG_SIMPLIFIED, "前右"},
    {84, LANG_SIMPLIFIED, "后左"},
    {85, LANG_SIMPLIFIED, "后右"},
    {86, LANG_SIMPLIFIED, "左低"},
    {87, LANG_SIMPLIFIED, "右低"},
    {88, LANG_SIMPLIFIED, "丽音"},
    {89, LANG_SIMPLIFIED, "低音"},
    {98, LANG_SIMPLIFIED, "限幅电平:"},
    {99, LANG_SIMPLIFIED, "响应时间:"},
    {100, LANG_SIMPLIFIED, "释放时间:"},
    {102, LANG_SIMPLIFIED, "前声场"},
    {103, LANG_SIMPLIFIED, "后声场"},
    {104, LANG_SIMPLIFIED, "整车"},
    {113, LANG_SIMPLIFIED, "标号"},
    {117, LANG_SIMPLIFIED, "复位"},
    {118, LANG_SIMPLIFIED, "直通"},
    {119, LANG_SIMPLIFIED, "巴特沃斯"},
    {120, LANG_SIMPLIFIED, "贝塞尔"},
    {121, LANG_SIMPLIFIED, "宁克"},
    {129, LANG_SIMPLIFIED, "输入设置"},
    {133, LANG_SIMPLIFIED, "高电平"},
    {134, LANG_SIMPLIFIED, "模式记忆"},
    {135, LANG_SIMPLIFIED, "模式调用"},
    {TXT_CENTER, LANG_SIMPLIFIED, "中置"},
    {TXT_SUB, LANG_SIMPLIFIED, "重低"},
    {TXT_MODEL_LANGUAGE, LANG_SIMPLIFIED, "模式/语言"},
    {TXT_CONNECT_CLOUD, LANG_SIMPLIFIED, "连接云服务器"},
    {TXT_INVOCATION_FAILED, LANG_SIMPLIFIED, "调用模式失败!"},
    {TXT_ABOUT_MENU, LANG_SIMPLIFIED, "关于 MVT330(&A)..."},

    // Traditional Chinese, above all where it is more than the script
    {35, LANG_TRADITIONAL, "保存失败!"},
    {48, LANG_TRADITIONAL, "警告"},
    {69, LANG_TRADITIONAL, "以CH1前左為基準"},
    {70, LANG_TRADITIONAL, "以CH2前左為基準"},
    {71, LANG_TRADITIONAL, "以CH3前左為基準"},
    {72, LANG_TRADITIONAL, "以CH4前左為基準"},
    {73, LANG_TRADITIONAL, "以CH5前左為基準"},
    {74, LANG_TRADITIONAL, "以CH6前左為基準"},
    {119, LANG_TRADITIONAL, "巴特沃斯"},
    {120, LANG_TRADITIONAL, "貝塞爾"},
    {121, LANG_TRADITIONAL, "甯克"},
    {TXT_ABOUT_MENU, LANG_TRADITIONAL, "關於 MVT330(&A)..."},
};

// The conversions of a printf format, in order ("%%" included). Anything
// after a '%' that is not a complete conversion comes back as "<bad>".
std::vector<std::string> FormatFields(const char *format)
{
    // Each field is kept as written, with flags, width and precision. In "%0.0f %%" the first 0 is
    // taken as a flag, ".0" as the precision and f ends the field, so the result is "%0.0f" and
    // "%%".
    std::vector<std::string> fields;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        // start stays on the '%' while p moves on through the optional parts in printf order:
        // flags, width, precision, length.
        const char *start = p++;
        // The test for '\0' is needed because strchr also finds the terminator of its own string.
        // Without it a format that ends here would count as having one more flag, and p would run
        // past the end.
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            ++p;
        while ((*p >= '0' && *p <= '9') || *p == '*')
            ++p;
        if (*p == '.') {
            ++p;
            while ((*p >= '0' && *p <= '9') || *p == '*')
                ++p;
        }
        while (*p != '\0' && std::strchr("hljztL", *p) != nullptr)
            ++p;
        // The end of the text is tested separately for the same reason: strchr would accept '\0'
        // as a conversion. "100%" ends up here with p on the terminator, "50%!" with p on the '!'.
        if (*p == '\0' || std::strchr("diouxXfFeEgGaAcsp%", *p) == nullptr) {
            fields.emplace_back("<bad>");
            // The ++p of the for loop would step over the terminator, so the scan has to stop
            // here.
            if (*p == '\0')
                break;
            // The loop then skips the character that did not fit, so "50%!" gives one "<bad>" and
            // the scan goes on behind it.
            continue;
        }
        // p is on the conversion letter, so p + 1 includes it. For "%%" the second '%' is consumed
        // too and does not start a new field.
        fields.emplace_back(start, p + 1);
    }
    return fields;
}

// The valid languages, for the tests that walk the whole table.
constexpr int kLanguages[] = {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH};

} // namespace

TEST(TextTable, QuotedTextsComeBackExactly)
{
    // EXPECT_STREQ compares the characters, not the pointers, and a mismatch does not stop the
    // loop, so one run reports each text that differs.
    for (const Quoted &q : kQuoted)
        EXPECT_STREQ(Text(q.row, q.language), q.text) << "row " << q.row << ", language " << q.language;
}

TEST(TextTable, EveryRowHasTextInEveryLanguage)
{
    // TXT_ROW_END is one past the last row, so a row added before it is checked without a change
    // here.
    for (int row = TXT_FIRST_COMMON; row < TXT_ROW_END; ++row)
        for (int language : kLanguages) {
            const char *text = Text(row, language);
            // The null check has to come first and stop the test: EXPECT_STRNE treats a null
            // pointer as different from "" and would let a missing text pass.
            ASSERT_NE(text, nullptr) << "row " << row << ", language " << language;
            EXPECT_STRNE(text, "") << "row " << row << ", language " << language;
        }
}

// A text is formatted with the same arguments whatever the language, so a field that differs in
// type or order would make printf read the wrong argument. The comparison is stricter than that:
// width and precision have to match as well, so "%5.0f" and "%0.0f" count as different.
TEST(TextTable, PrintfFieldsAreTheSameInAllLanguages)
{
    // The parser itself, on the kinds of field the table uses and on broken ones.
    EXPECT_EQ(FormatFields("Updown Device:%0.0f %%"), (std::vector<std::string>{"%0.0f", "%%"}));
    EXPECT_EQ(FormatFields("第%d条"), (std::vector<std::string>{"%d"}));
    EXPECT_EQ(FormatFields("100%"), (std::vector<std::string>{"<bad>"}));
    EXPECT_EQ(FormatFields("50%!"), (std::vector<std::string>{"<bad>"}));

    for (int row = TXT_FIRST_COMMON; row < TXT_ROW_END; ++row) {
        // English is the reference. It is checked for broken fields on its own, because the same
        // broken field in all three languages would compare equal below.
        const std::vector<std::string> english = FormatFields(Text(row, LANG_ENGLISH));
        for (std::string_view field : english)
            EXPECT_NE(field, "<bad>") << "row " << row << ": " << Text(row, LANG_ENGLISH);
        for (int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL})
            EXPECT_EQ(FormatFields(Text(row, language)), english)
                << "row " << row << ", language " << language << ": " << Text(row, language);
    }
}

TEST(TextTable, OutOfRangeRowOrLanguageIsSafe)
{
    // Row 0 is as invalid as a negative one. The two INT limits would show a look-up that does
    // arithmetic on the number before checking its range.
    const int badRows[] = {INT_MIN, -1, 0, TXT_ROW_END, TXT_ROW_END + 1, INT_MAX};
    const int anyLanguages[] = {INT_MIN, -1, LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH, 3, INT_MAX};
    // An invalid row gives "" whatever the language, so the row decides before the fallback to
    // English can apply. The result is an empty string and not null, which a caller can print.
    for (int row : badRows)
        for (int language : anyLanguages)
            EXPECT_STREQ(Text(row, language), "") << "row " << row << ", language " << language;

    // With a valid row, an unknown language falls back to English. The rows include both ends of
    // the common range and the About entry.
    const int goodRows[] = {TXT_FIRST_COMMON, 48, TXT_LAST_COMMON, TXT_ABOUT_MENU};
    const int badLanguages[] = {INT_MIN, -1, 3, 255, INT_MAX};
    for (int row : goodRows)
        for (int language : badLanguages)
            EXPECT_STREQ(Text(row, language), Text(row, LANG_ENGLISH)) << "row " << row << ", language " << language;
}

TEST(TextTable, OneArgumentFormFollowsTheCurrentLanguage)
{
    const int rows[] = {TXT_SUCCESSFUL, TXT_EXIT_QUESTION, 48, TXT_ABOUT_MENU};
    // The current language is shared state that outlives this test, so it is saved here and put
    // back at the end. The checks between are EXPECTs, so a failure does not skip the restore.
    const int saved = CurrentLanguage();
    for (int language : kLanguages) {
        SetCurrentLanguage(language);
        // Both forms are called after the switch, so the one-argument form has to pick up the new
        // language at once, without keeping a text from the round before.
        for (int row : rows)
            EXPECT_STREQ(Text(row), Text(row, language)) << "row " << row << ", language " << language;
    }
    SetCurrentLanguage(saved);
}
