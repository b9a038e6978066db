/*
 * Checks how text with a frequency and a level on each line becomes a measurement, and how levels
 * are then read from it. ParseMeasurement works on a string and ReadMeasurementFile on a path;
 * both give a MeasurementResult that holds either the points or a problem, with the line at fault
 * where there is one. The last test hands parsed points to LevelAt and MedianLevel.
 */
#include "presets/MeasurementFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

TEST(MeasurementFile, ReadsTheCommonExports)
{
    struct Case {
        const char *name;
        std::string text;
        size_t points;
        bool phase;
    };
    const Case cases[] = {
        {"comments and tabs", "* Measurement data\n* Freq(Hz)\tSPL(dB)\tPhase(degrees)\n20\t70.5\t-12\n40\t71\t-30\n",
         2, true},
        {"column titles, commas, CRLF, BOM",
         "\xEF\xBB\xBF"
         "Freq(Hz), SPL(dB)\r\n20, 70.5\r\n40, 71\r\n\r\n80,72\r\n",
         3, false},
        {"spaces, exponents, signs", "# x\n; y\n  2.0e1   +70    \n4E1 -71.25\n", 2, false},
    };
    for (const Case &c : cases) {
        const MeasurementResult r = ParseMeasurement(c.text);
        ASSERT_TRUE(r.Ok()) << c.name << ": " << MeasurementProblemText(r);
        EXPECT_EQ(r.measurement.Size(), c.points) << c.name;
        // Phase is there for every point or not at all, so a file without that column must give an
        // empty list, not zeros.
        EXPECT_EQ(r.measurement.phase.size(), c.phase ? c.points : 0u) << c.name;
        EXPECT_EQ(r.measurement.frequency[1], 40.0) << c.name;
    }

    // 2000 points, as a sweep export holds them.
    std::string sweep = "* sweep\n";
    // The frequencies run from 20 Hz to 20 kHz, each about 0.35 % above the last. The first step
    // is about 0.07 Hz, which the six decimals of std::to_string keep apart, so no frequency
    // repeats.
    for (int i = 0; i < 2000; ++i)
        sweep += std::to_string(20 * std::pow(1000.0, i / 1999.0)) + "\t" + std::to_string(80 - i * 0.001) + "\n";
    const MeasurementResult r = ParseMeasurement(sweep);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.measurement.Size(), 2000u);
}

TEST(MeasurementFile, NamesTheFirstBadLine)
{
    struct Case {
        const char *name;
        std::string text;
        MeasurementProblem problem;
        int line;
    };
    const Case cases[] = {
        {"text in the middle", "20 70\n40 71\nclipped!\n80 72\n", MeasurementProblem::NotAPoint, 3},
        {"a lone number", "* a\n20 70\n40\n", MeasurementProblem::NotAPoint, 3},
        {"frequency going back", "20 70\n40 71\n30 72\n", MeasurementProblem::BadFrequency, 3},
        {"repeated frequency", "20 70\n20 71\n", MeasurementProblem::BadFrequency, 2},
        {"zero frequency", "0 70\n20 71\n", MeasurementProblem::BadFrequency, 1},
        {"frequencies no double spans", "1e-306 80\n5000 60\n1e10 80\n", MeasurementProblem::FrequencyOutOfRange, 1},
        {"just below 1 Hz", "0.99 70\n20 71\n", MeasurementProblem::FrequencyOutOfRange, 1},
        {"above 100 kHz", "20 70\n100000 71\n100001 72\n", MeasurementProblem::FrequencyOutOfRange, 3},
        {"level not a number", "20 nan\n", MeasurementProblem::BadLevel, 1},
        {"level absurd", "20 70\n40 1e9\n", MeasurementProblem::BadLevel, 2},
        {"one point", "20 70\n", MeasurementProblem::TooFewPoints, 0},
        {"nothing", "", MeasurementProblem::TooFewPoints, 0},
        {"binary", std::string("\x00\x01\x02\xff", 4), MeasurementProblem::TooFewPoints, 0},
    };
    for (const Case &c : cases) {
        const MeasurementResult r = ParseMeasurement(c.text);
        EXPECT_EQ(r.problem, c.problem) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        // Points read before the bad line are not handed out, so a caller cannot mistake half a
        // file for a measurement.
        EXPECT_EQ(r.measurement.Size(), 0u) << c.name;
    }
    EXPECT_EQ(MeasurementProblemText(ParseMeasurement("20 70\n40 71\nclipped!\n")),
              "line 3 is not a frequency and a level");
    EXPECT_EQ(MeasurementProblemText(ParseMeasurement("20 70\n1e10 71\n")),
              "line 2 has a frequency outside 1 Hz to 100 kHz");
    EXPECT_TRUE(ParseMeasurement("1 70\n100000 71\n").Ok()) << "the ends themselves are measured";

    TempDir dir;
    EXPECT_EQ(ReadMeasurementFile(dir.path() / "missing.txt").problem, MeasurementProblem::CannotRead);
    EXPECT_EQ(ReadMeasurementFile(dir.path()).problem, MeasurementProblem::CannotRead);
    std::ofstream(dir.path() / "m.frd") << "20 70\n40 76\n";
    EXPECT_TRUE(ReadMeasurementFile(dir.path() / "m.frd").Ok());
}

TEST(MeasurementFile, InterpolatesOverLogFrequencyAndTakesTheMedian)
{
    const Measurement m = ParseMeasurement("100 0\n400 6\n1000 10\n2000 30\n").measurement;
    EXPECT_DOUBLE_EQ(LevelAt(m, 200), 3.0); // halfway between 100 and 400 on a log axis
    EXPECT_DOUBLE_EQ(LevelAt(m, 400), 6.0);
    EXPECT_DOUBLE_EQ(LevelAt(m, 10), 0.0); // the ends hold beyond them
    EXPECT_DOUBLE_EQ(LevelAt(m, 1e5), 30.0);
    EXPECT_DOUBLE_EQ(LevelAt(Measurement{}, 100), 0.0);
    EXPECT_DOUBLE_EQ(MedianLevel(m, 200, 2000), 10.0);                              // 6, 10, 30
    EXPECT_DOUBLE_EQ(MedianLevel(m, 100, 1000), 6.0);                               // 0, 6, 10
    // An even count takes the mean of the two middle levels, here 6 and 10. Points lying exactly
    // on the limits are included.
    EXPECT_DOUBLE_EQ(MedianLevel(m, 100, 2000), 8.0);                               // 0, 6, 10, 30
    // The level at the geometric mean of the limits, about 207 Hz, is used instead.
    EXPECT_DOUBLE_EQ(MedianLevel(m, 110, 390), LevelAt(m, std::sqrt(110.0 * 390))); // no point inside
}
