// Scene file: tokens, the writer's exact layout, reading back, and malformed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <thread>

#include "edit/active.h"
#include "scene/fileio.h"
#include "scene/pvn.h"
#include "scene/session.h"
#include "scene/textnumbers.h"
#include "support/builders.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/memory.h"
#include "support/pvn_roundtrip.h"
#include "support/scene_fixture.h"

namespace {

const char* const example = R"(Tolvane v1.0

#Created by Pavrin v1.0

#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

ShapeNumber: 1

Folders:

/Walls

#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

Name:
/Walls/Tri

PointNumber: 3
Points:
0	0	0	#0.
1	0	0	#1.
0,5	1	0	#2.
#----------------------------------------------------------------------
TriangleNumber: 1
Triangles:
0	1	2	#0.
#----------------------------------------------------------------------
SideNumber: 1
Sides:
#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - 
PointNumber: 3
Points:
0	1	2	

TriangleNumber: 1
Triangles:
0	

Visibility: frontback

Colors:
0,800000 0,800000 0,800000 1,000000
0,200000 0,200000 0,200000 1,000000
1,000000
0,800000 0,800000 0,800000 1,000000
0,200000 0,200000 0,200000 1,000000
1,000000
)";

// Sides of visibility 0, 1 and 2 whose front and back colours differ (BuildSidedScene).
const char* const sidedexample = R"(Tolvane v1.0

#Created by Pavrin v1.0

#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

ShapeNumber: 1

Folders:


#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

Name:
/Fan

PointNumber: 4
Points:
0	0	0	#0.
1	0	0	#1.
0	1	0	#2.
0	0	1	#3.
#----------------------------------------------------------------------
TriangleNumber: 3
Triangles:
0	2	1	#0.
0	1	3	#1.
0	3	2	#2.
#----------------------------------------------------------------------
SideNumber: 3
Sides:
#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - 
PointNumber: 3
Points:
0	2	1	

TriangleNumber: 1
Triangles:
0	

Visibility: invisible

Colors:
0,125000 0,250000 0,375000 0,500000
0,062500 0,125000 0,187500 0,250000
2,500000
0,531250 0,562500 0,593750 0,625000
0,234375 0,218750 0,203125 0,187500
0,750000
#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - 
PointNumber: 3
Points:
0	1	3	

TriangleNumber: 1
Triangles:
1	

Visibility: front

Colors:
0,126000 0,251000 0,376000 0,501000
0,062500 0,125000 0,187500 0,250000
3,500000
0,532250 0,563500 0,594750 0,626000
0,234375 0,218750 0,203125 0,187500
0,750000
#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - 
PointNumber: 3
Points:
0	3	2	

TriangleNumber: 1
Triangles:
2	

Visibility: back

Colors:
0,127000 0,252000 0,377000 0,502000
0,062500 0,125000 0,187500 0,250000
4,500000
0,533250 0,564500 0,595750 0,627000
0,234375 0,218750 0,203125 0,187500
0,750000
)";

const std::string shortline = "#" + std::string(70, '-') + "\n";

const char* const emptyscene =
    "Tolvane v1.0\n\n#Created by Pavrin v1.0\n\n"
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n\n"
    "ShapeNumber: 0\n\nFolders:\n\n\n";

void BuildExampleScene() {
    const int walls = AddTreeIter(0, TREE_FOLDER, "Walls");
    AddShape(MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}}));
    AddTreeIter(walls, TREE_SIDE, "Tri");
}

// A shape whose sides show each visibility with front and back colours that all differ.
void BuildSidedScene() {
    auto shape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}});
    for (int s = 0; s < 3; s++) {
        Side& side = shape->sides[s];
        side.visibility = s;
        ColorBlock& c = side.colors;
        for (int k = 0; k < 4; k++) {
            c.frontlight[k] = 0.125f * static_cast<float>(k + 1) + 0.001f * static_cast<float>(s);
            c.frontshadow[k] = 0.0625f * static_cast<float>(k + 1);
            c.backlight[k] = 0.5f + 0.03125f * static_cast<float>(k + 1) + 0.001f * static_cast<float>(s);
            c.backshadow[k] = 0.25f - 0.015625f * static_cast<float>(k + 1);
        }
        c.frontacuity = 2.5f + static_cast<float>(s);
        c.backacuity = 0.75f;
    }
    AddShape(std::move(shape));
    AddTreeIter(0, TREE_SHAPE, "Fan");
}

// The names of the children of an entry, in display order.
std::string Children(int entry) {
    std::string names;
    for (int c : treeiters[entry].children) names += (names.empty() ? "" : " ") + treeiters[c].name;
    return names;
}

class PvnTest : public SceneTest {};

// ---------------------------------------------------------------------------------------
// Tokens

std::vector<std::string> Tokens(std::string_view text) {
    TokenReader reader{text.data(), text.size(), 0};
    std::vector<std::string> tokens;
    std::string_view token;
    int result;
    while ((result = ReadToken(reader, token)) == TOKEN_READ) tokens.emplace_back(token);
    if (result == TOKEN_TOO_LONG) tokens.emplace_back("<too long>");
    return tokens;
}

TEST(ReadToken, SplitsByTheTokenCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Tolvane v1.0\n", {"Tolvane", "v1", "0"}},
        {"PointNumber: 3\nPoints:", {"PointNumber", "3", "Points"}},
        {"a_b+c.d e:f", {"a", "b", "c", "d", "e", "f"}},
        {"x\xc3\xa9y\x80z", {"x", "y", "z"}},
        {"-1,5e-05\t/a/b-c,d", {"-1,5e-05", "/a/b-c,d"}},
        {"0\t#0. comment 1 2\n7", {"0", "7"}},
        {"0#0.\n", {"0", "0"}},           // a '#' ending a token is no comment
        {"# only a comment", {}},
        {"5\t# trailing comment without newline", {"5"}},
        {"#c1\n#c2\n\n9", {"9"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ReadToken, EndLeavesTheTokenAndOverlongTokensAreRefused) {
    std::string text = "abc";
    TokenReader reader{text.data(), text.size(), 0};
    std::string_view token;
    ASSERT_EQ(ReadToken(reader, token), TOKEN_READ);
    EXPECT_EQ(ReadToken(reader, token), TOKEN_END);
    EXPECT_EQ(token, "abc");

    EXPECT_EQ(Tokens(std::string(MAXTOKEN, 'a')).back().size(), MAXTOKEN);
    EXPECT_EQ(Tokens(std::string(MAXTOKEN + 1, 'a')).back(), "<too long>");
}

// ---------------------------------------------------------------------------------------
// Numbers

// A real as the reader converted it before it read numbers in place: the token copied with its
// comma turned into a point, then std::from_chars; a number out of a float's range is 0 with
// its sign when it is below one (told here by strtold in the C locale), else refused.
struct Conversion {
    bool read = false;
    uint32_t bits = 0;
    bool operator==(const Conversion&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Conversion& c) {
    return out << (c.read ? "read, bits " + std::to_string(c.bits) : std::string("refused"));
}

Conversion ConvertByCopy(std::string_view token) {
    std::string copy(token);
    std::replace(copy.begin(), copy.end(), ',', '.');
    float value = 0;
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value, std::chars_format::general);
    if (result.ptr != copy.data() + copy.size()) return {};
    if (result.ec == std::errc::result_out_of_range) {
        static const locale_t clocale = newlocale(LC_ALL_MASK, "C", nullptr);
        if (!(std::fabs(strtold_l(copy.c_str(), nullptr, clocale)) < 1)) return {};
        value = copy[0] == '-' ? -0.0f : 0.0f;
    } else if (result.ec != std::errc() || !std::isfinite(value)) {
        return {};
    }
    return {true, std::bit_cast<uint32_t>(value)};
}

Conversion ConvertInPlace(std::string_view token) {
    float value = 0;
    if (!ReadCommaReal(token, value)) return {};
    return {true, std::bit_cast<uint32_t>(value)};
}

// A double as a token: `digits` significant digits in general or scientific form, its point a
// comma and an exponent's '+' dropped, as the writer writes.
std::string Token(double value, std::chars_format format, int digits) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format, digits).ptr;
    std::string token;
    for (const char* c = buffer; c < end; c++)
        if (*c != '+') token += *c == '.' ? ',' : *c;
    return token;
}

// Tokens that probe a conversion: zeros and signs, halfway cases, the ends of a float's range,
// many digits, exponents, and what is no number.
const std::vector<std::string>& TrickyTokens() {
    static const std::vector<std::string> tokens = {
        // zeros, signs and bare parts
        "0", "-0", "00000", "0,0", "-0,000", ",5", "5,", "-,5", "0e5", "-0e-7", "0e999999999", "0,0e-99999",
        // integers around 2^24, halfway cases to even
        "1", "-1", "123456789", "16777216", "16777217", "16777218", "16777219", "33554435", "-16777217",
        // what the writer writes
        "0,10000000149011611938", "-2,5", "1,4999999621068127453e-05", "1,0000000200408773427e20", "123456792",
        "0,800000", "1,000000", "0,200000", "0,5", "1e20", "100000002004087734272",
        // the float's range: largest, just over it, smallest normal, subnormals, underflow
        "3,4028234663852886e38", "3,4028235e38", "3,40282356e38", "3,4028235677973366e38",
        "3,4028235677973367e38", "1e38", "1e39", "-3,5e38", "1,17549435e-38", "1,1754942e-38", "1e-40", "1e-45",
        "1,4e-45", "7,006492321624085354618e-46", "7,1e-46", "7e-46", "1e-46", "-1e-50", "1e-400", "-1e400",
        // halfway between 1 and the next float, exactly and a hair either side
        "1,000000059604644775390625", "1,00000005960464477539062500000000001", "1,000000059604644775390624999999999",
        "1,0000001788139343261718750", "1,00000017881393432617187499", "0,50000002980232238769531250",
        // many digits, leading zeros
        "12345678901234567890123456789012345678", "1,2345678901234567890123456789", "9999999999999999999",
        "99999999999999999999", "18446744073709551616", "0000000000000000000000000000001,5",
        "-000,000000000000000000000000000015e25", "0,0000000000000000000000000000000000000000000000000001",
        "0,00000000000000000000000000000000000001175494350822287507968736537222245677818665556772087521508751706278417",
        // exponents
        "1e0", "1E3", "1,5e-05", "-1,5E-05", "1e-0", "1e0000000000000000001", "1e-0000000000000000045",
        "2e-38", "5e-39", "25e-40", "1e37", "10e37", "0,01e40", "1000000e32",
        // not numbers, or not numbers as a whole
        "1e", "1e-", "e5", "-", ",", "", "1,2,3", "1-2", "--1", "1e5,5", "1e--5", "1e-5-", "0x10", "1/2", "abc",
        "1a", "nan", "NaN", "-nan", "inf", "-inf", "infinity", "INF", "nanx", "1,5e", ",e5", "1e123456", "1e-123456",
        "0e123456", "5e-", "1,5e-05x", "1,5x", "12345678901234567890a", "-a", "0,8,",
    };
    return tokens;
}

TEST(ReadCommaReal, GivesTheCopyingConversionOnTrickyTokens) {
    for (const std::string& token : TrickyTokens()) EXPECT_EQ(ConvertInPlace(token), ConvertByCopy(token)) << token;

    // No token longer than the tokenizer's limit is a number, whatever it would read as.
    float value = 0;
    EXPECT_TRUE(ReadCommaReal("1" + std::string(MAXTOKEN - 7, '0') + "e-2030", value));
    EXPECT_EQ(value, 1e10f);
    EXPECT_FALSE(ReadCommaReal("1" + std::string(MAXTOKEN - 6, '0') + "e-2030", value));
    EXPECT_FALSE(ReadCommaReal(std::string(MAXTOKEN + 1, '1'), value));

    // In place: the bytes after the token's end are not read.
    const std::string text = "1,5777e9";
    EXPECT_EQ(ConvertInPlace(std::string_view(text).substr(0, 3)), ConvertByCopy("1,5"));
    EXPECT_EQ(ConvertInPlace(std::string_view(text).substr(0, 6)), ConvertByCopy("1,5777"));
}

TEST(ReadCommaReal, GivesTheCopyingConversionOnARandomSweep) {
    std::mt19937_64 random(20261218);
    std::vector<std::string> tokens;
    const auto randomfloat = [&] {
        float f = 0;
        do f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        while (!std::isfinite(f));
        return f;
    };
    for (int k = 0; k < 40000; k++) {
        // Floats of every magnitude as the writer and others would print them.
        const float f = randomfloat();
        for (int digits : {6, 9, 17, 20}) tokens.push_back(Token(f, std::chars_format::general, digits));
        tokens.push_back(Token(f, std::chars_format::scientific, 8));
        // Colours and small coordinates in six decimals.
        const double small = std::ldexp(static_cast<double>(random() % 2000000), -20);
        tokens.push_back(Token(small, std::chars_format::fixed, 6));
        // The exact halfway point to the next float up, and its neighbours in the last digit.
        const float g = std::nextafter(f, INFINITY);
        if (std::isfinite(g)) {
            std::string half = Token((static_cast<double>(f) + static_cast<double>(g)) / 2, std::chars_format::scientific, 120);
            const size_t e = half.find('e');
            size_t last = half.find_last_not_of('0', e - 1);
            half.erase(last + 1, e - last - 1);
            tokens.push_back(half);
            last = half.find('e') - 1;
            for (int step : {-1, 1}) {
                std::string near = half;
                if (near[last] == ',') continue;
                const int digit = near[last] - '0' + step;
                if (digit < 0 || digit > 9) continue;
                near[last] = static_cast<char>('0' + digit);
                tokens.push_back(near);
            }
        }
        // Digit strings of any length with a comma and an exponent anywhere.
        std::string digits;
        const int length = 1 + static_cast<int>(random() % 30);
        for (int d = 0; d < length; d++) digits += static_cast<char>('0' + random() % 10);
        if (random() % 2) digits.insert(random() % (digits.size() + 1), ",");
        if (random() % 3 == 0) digits = "-" + digits;
        if (random() % 2) digits += "e" + std::to_string(static_cast<int>(random() % 110) - 70);
        tokens.push_back(digits);
    }
    int differ = 0;
    for (const std::string& token : tokens) {
        const Conversion got = ConvertInPlace(token), want = ConvertByCopy(token);
        if (got != want && differ++ < 20) ADD_FAILURE() << token << ": " << got << ", copying " << want;
    }
    EXPECT_EQ(differ, 0) << "of " << tokens.size();
}

// The reader scans most reals and their tokens in one pass: a file with a token in a real's
// place is read exactly when the token converts, to the same value, whatever ends the token.
TEST_F(PvnTest, RealsInAFileReadAsTheirTokensConvert) {
    for (const std::string& token : TrickyTokens()) {
        if (token.empty()) continue;
        for (const char* after : {"\t", " ", "#", ":", "_"}) {
            std::string text = example;
            text.replace(text.find("0,5\t1\t0"), 4, token + after);
            const Conversion want = ConvertByCopy(token);
            PvnScene scene;
            const bool read = ParsePvn(text, scene);
            EXPECT_EQ(read, want.read) << token << " then " << after;
            if (read && want.read) {
                EXPECT_EQ(std::bit_cast<uint32_t>(scene.shapes[0].shape->points[2].x), want.bits) << token;
            }
        }
    }
    // The last real of the file, its token ended by the end of the file.
    std::string text = example;
    text.replace(text.size() - 18, 18, "1,5\n2,25");
    PvnScene scene;
    ASSERT_TRUE(ParsePvn(text, scene));
    EXPECT_EQ(scene.sides.back().colors.backshadow[3], 1.5f);
    EXPECT_EQ(scene.sides.back().colors.backacuity, 2.25f);
    // A token of MAXTOKEN characters is one, a longer one refuses the file.
    for (const size_t length : {MAXTOKEN, MAXTOKEN + 1}) {
        text = example;
        text.replace(text.find("0,5\t1\t0"), 3, "0," + std::string(length - 2, '5'));
        EXPECT_EQ(ParsePvn(text, scene), length == MAXTOKEN) << length;
    }
}

// Integers are scanned with their tokens as well: a file with a token in an integer's place (a
// side's triangle count, whose value is not used) is read exactly when from_chars reads the
// whole token as an int.
TEST_F(PvnTest, IntegersInAFileReadAsTheirTokensConvert) {
    const char* const tokens[] = {"0", "-0", "007", "2147483647", "2147483648", "-2147483648", "-2147483649",
                                  "99999999999", "00000000001", "12345678901", "-00000000000000000001",
                                  "4294967296", "1x", "-", "--1", "1,5", "1e3", "x1", "9999999999", "-9999999999"};
    for (const char* token : tokens) {
        int value = 0;
        const char* const end = token + std::strlen(token);
        const auto result = std::from_chars(token, end, value);
        const bool want = result.ec == std::errc() && result.ptr == end;
        for (const char* after : {"\n", "#", " "}) {
            std::string text = example;
            text.replace(text.find("TriangleNumber: 1\nTriangles:\n0\t\n"), 18, std::string("TriangleNumber: ") + token + after);
            PvnScene scene;
            EXPECT_EQ(ParsePvn(text, scene), want) << token << " then " << after;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Writer

TEST_F(PvnTest, WritesTheExampleByteForByteInEitherLocale) {
    BuildExampleScene();
    EXPECT_EQ(ScenePvnText(), example);

    if (!UseCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ScenePvnText(), example);
    ASSERT_TRUE(OpenPvnFromMemory(example));
    EXPECT_EQ(shapes[0]->points[2].x, 0.5f);
    EXPECT_EQ(ScenePvnText(), example);
    std::setlocale(LC_ALL, "C");
}

TEST_F(PvnTest, VisibilityAndTheFrontAndBackColoursKeepTheirPlaces) {
    BuildSidedScene();
    EXPECT_EQ(ScenePvnText(), sidedexample);

    ResetScene();
    ResetTree();
    ASSERT_TRUE(OpenPvnFromMemory(sidedexample));
    ASSERT_EQ(shapenumber(), 1);
    const std::vector<Side>& sides = shapes[0]->sides;
    ASSERT_EQ(sides.size(), 3u);
    for (int s = 0; s < 3; s++) EXPECT_EQ(sides[s].visibility, s);
    const ColorBlock& c = sides[0].colors;
    EXPECT_EQ(c.frontlight[3], 0.5f);
    EXPECT_EQ(c.frontshadow[0], 0.0625f);
    EXPECT_EQ(c.frontacuity, 2.5f);
    EXPECT_EQ(c.backlight[0], 0.53125f);
    EXPECT_EQ(c.backshadow[3], 0.1875f);
    EXPECT_EQ(c.backacuity, 0.75f);
    EXPECT_EQ(sides[2].colors.frontacuity, 4.5f);
    EXPECT_EQ(ScenePvnText(), sidedexample);
}

TEST_F(PvnTest, EmptySceneIsTheHeaderAndAnEmptyLine) {
    EXPECT_EQ(ScenePvnText(), emptyscene);
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    ASSERT_TRUE(OpenPvnFromMemory(emptyscene));
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_EQ(treeiternumber(), 1);
}

TEST_F(PvnTest, NumbersKeepTheirValueAndListsBreakAfterTen) {
    // Twenty significant digits, shortest of fixed and exponent form, exponent '+' dropped.
    std::vector<Vec3> points = {{0.1f, -2.5f, 1.5e-5f}, {1e20f, -0.0f, 123456792.0f}, {3, 0, 0}};
    std::vector<int> corners;
    for (int i = 0; i < 25; i++) {
        const float a = 6.2831853f * static_cast<float>(i) / 25;
        points.push_back({std::cos(a), std::sin(a), 0});
        corners.push_back(i + 3);
    }
    AddShape(MakeShape(points, {corners}));
    AddTreeIter(0, TREE_SIDE, "round");
    const std::string text = ScenePvnText();
    EXPECT_NE(text.find("0,10000000149011611938\t-2,5\t1,4999999621068127453e-05\t#0.\n"), std::string::npos);
    EXPECT_NE(text.find("1,0000000200408773427e20\t-0\t123456792\t#1.\n"), std::string::npos);
    EXPECT_NE(text.find("Points:\n3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t\n13\t14\t15\t16\t17\t18\t19\t20\t21\t22\t\n"
                        "23\t24\t25\t26\t27\t\n\nTriangleNumber: 23\n"),
              std::string::npos);

    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->points[0].z, 1.5e-5f);
    EXPECT_EQ(shapes[0]->points[1].x, 1e20f);
    EXPECT_TRUE(std::signbit(shapes[0]->points[1].y));
    EXPECT_EQ(ScenePvnText(), text);
}

TEST_F(PvnTest, ExponentWithCommaReadsAsOneNumber) {
    std::string text = example;
    text.replace(text.find("0,5\t1\t0"), 7, "1,5e-05\t1\t0");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->points[2].x, 1.5e-05f);
}

// ---------------------------------------------------------------------------------------
// Reader

TEST_F(PvnTest, ReadWriteReadGivesTheSameBytes) {
    // Nested folders, sharp points, shapes in several folders and at the root.
    const int a = AddTreeIter(0, TREE_FOLDER, "Alpha");
    const int b = AddTreeIter(a, TREE_FOLDER, "beta");
    AddTreeIter(0, TREE_FOLDER, "Empty");
    AddShape(MakeCube({0, 3, 5}));
    AddTreeIter(b, TREE_SHAPE, "cube");
    AddShape(MakeLShape());
    AddTreeIter(a, TREE_SIDE, "ell");
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "top");
    const std::string first = ScenePvnText();

    ASSERT_TRUE(OpenPvnFromMemory(first));
    EXPECT_EQ(shapenumber(), 3);
    EXPECT_EQ(Children(0), "Alpha Empty top");
    EXPECT_EQ(ScenePvnText(), first);
    EXPECT_EQ(shapes[0]->vertexes, (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(selected[0], 80);
    EXPECT_TRUE(ReportedErrors().empty());
}

// The parsed sides stand flat, all shapes' back to back, until the shapes are completed: each
// shape gets its own, a shape without sides among them included.
TEST_F(PvnTest, FlatSidesGoBackToTheirShapes) {
    AddShape(MakeCube({1}));
    AddTreeIter(0, TREE_SHAPE, "a");
    auto bare = std::make_unique<Shape>();
    bare->points = {{1, 2, 3}};
    AddShape(std::move(bare));
    AddTreeIter(0, TREE_SHAPE, "b");
    BuildSidedScene();
    AddShape(MakeLShape());
    AddTreeIter(0, TREE_SIDE, "d");
    const std::string text = ScenePvnText();
    ASSERT_TRUE(OpenPvnFromMemory(text));   // the shapes in file order, to compare with
    EXPECT_EQ(ScenePvnText(), text);

    PvnScene scene;
    ASSERT_TRUE(ParsePvn(text, scene));
    ASSERT_EQ(scene.shapes.size(), 4u);
    EXPECT_EQ(scene.sides.size(), 6u + 0 + 3 + 1);
    for (const PvnShape& r : scene.shapes) EXPECT_EQ(r.shape->sidenumber(), 0);
    SetSidesOfPvnShapes(scene);
    EXPECT_TRUE(scene.sides.empty() && scene.corners.empty());
    for (int i = 0; i < 4; i++) {
        const Shape& parsed = *scene.shapes[i].shape;
        const Shape& kept = *shapes[i];
        ASSERT_EQ(parsed.sidenumber(), kept.sidenumber()) << i;
        for (int k = 0; k < kept.sidenumber(); k++) {
            const Side& a = parsed.sides[k];
            const Side& b = kept.sides[k];
            EXPECT_EQ(a.points, b.points) << i << " " << k;
            EXPECT_EQ(a.trianglenumber(), a.pointnumber() - 2) << i << " " << k;
            EXPECT_EQ(a.visibility, b.visibility) << i << " " << k;
            EXPECT_EQ(std::memcmp(&a.colors, &b.colors, sizeof(ColorBlock)), 0) << i << " " << k;
            EXPECT_EQ(a.owner, &parsed) << i << " " << k;
        }
    }
    SetSidesOfPvnShapes(scene);   // nothing left to set
    EXPECT_EQ(scene.shapes[0].shape->sidenumber(), shapes[0]->sidenumber());
}

TEST_F(PvnTest, FoldersAreFiledByDepthAndSorted) {
    const std::string text = std::string(emptyscene).replace(std::string(emptyscene).find("Folders:\n\n") + 10, 0,
                                                             "/b\n///lost\n//x\n/A\n/c\n//y\n///z\n");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(Children(0), "A b c");
    EXPECT_EQ(treeiternumber(), 7);   // root, six folders; the depth-3 line after depth 1 is ignored
    EXPECT_EQ(GetTreePath(treeiternumber() - 1), "/c/y/z");
}

TEST_F(PvnTest, ShapesUnderAnIgnoredFolderAreNotFiledAboveIt) {
    std::string text = example;
    text.replace(text.find("/Walls\n"), 7, "/Walls\n///Deep\n");
    text.replace(text.find("/Walls/Tri"), 10, "/Walls/x/Deep/Tri");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(Children(0), "Walls Tri");   // matched no folder: kept at the root
    EXPECT_EQ(Children(1), "");
}

TEST_F(PvnTest, WrongKeywordsAreToleratedAndSideTriangleCountsIgnored) {
    std::string text = example;
    text.replace(text.find("Points:\n0\t0"), 7, "Pointz:");
    text.replace(text.find("SideNumber"), 10, "SideNumbr");
    // The side's stored triangle count is ignored: three corners give one triangle index.
    text.replace(text.find("TriangleNumber: 1\nTriangles:\n0\t\n"), 30, "TriangleNumber: 7\nTriangles:\n5\t\n");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->trianglenumber(), 1);
    EXPECT_EQ(shapes[0]->sides[0].triangles, (std::vector<int>{0}));
}

TEST_F(PvnTest, FivePointSideGetsThreeTrianglesWhateverTheFileSays) {
    AddShape(MakeOneSide({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}));
    AddTreeIter(0, TREE_SIDE, "five");
    std::string text = ScenePvnText();
    const size_t at = text.find("TriangleNumber: 3\nTriangles:\n0\t1\t2\t");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "TriangleNumber: 9");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->sides[0].trianglenumber(), 3);
}

TEST_F(PvnTest, CommentAtTheVeryEndEndsTheReading) {
    ASSERT_TRUE(OpenPvnFromMemory(std::string(example) + "#the end, no newline"));
    EXPECT_EQ(shapenumber(), 1);
    ASSERT_TRUE(OpenPvnFromMemory(std::string(emptyscene) + "/Only\n#folders"));
    EXPECT_EQ(Children(0), "Only");
}

// A scene, a tree and an undo step that a refused file must leave as they are.
struct KeptScene {
    std::string text;
    int steps = 0;

    KeptScene() {
        AddShape(MakeCube({1, 2}));
        AddTreeIter(AddTreeIter(0, TREE_FOLDER, "Keep"), TREE_SHAPE, "mine");
        PushScene();
        text = ScenePvnText();
        steps = pnumber();
    }
    void ExpectKept() const {
        EXPECT_EQ(ScenePvnText(), text);
        EXPECT_EQ(round1.size(), 1u);
        EXPECT_EQ(pnumber(), steps);
        EXPECT_EQ(pindex, steps);
    }
};

// The example with the first `from` in it replaced by `to`.
std::string EditedExample(const char* from, const std::string& to) {
    std::string t = example;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, std::strlen(from), to);
}

// Every case must be refused whole, leaving the loaded scene and its history as they were.
// Each file differs from a valid one only in the fault it names, so that no other check
// refuses it in that check's place.
TEST_F(PvnTest, MalformedFilesLeaveTheSceneAsItWas) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string ex = example;
    const char* const sidetriangles = "TriangleNumber: 1\nTriangles:\n0\t\n";   // its count is ignored
    const Case cases[] = {
        {"wrong header", EditedExample("Tolvane v1.0", "Tolvane v2.0")},
        {"no header", "ShapeNumber: 1\n"},
        {"empty file", ""},
        {"Folders missing", EditedExample("Folders:", "Folder:")},
        {"ends before its shapes", ex.substr(0, ex.find("Sides:"))},
        {"ends inside the colours", ex.substr(0, ex.size() - 12)},
        {"more shapes than blocks", EditedExample("ShapeNumber: 1", "ShapeNumber: 2")},
        {"negative point count", EditedExample("PointNumber: 3\nPoints:\n0\t0", "PointNumber: -3\nPoints:\n0\t0")},
        {"count beyond the file", EditedExample("PointNumber: 3\nPoints:\n0\t0", "PointNumber: 2000000000\nPoints:\n0\t0")},
        {"huge shape count", EditedExample("ShapeNumber: 1", "ShapeNumber: 999999999")},
        {"index outside the points", EditedExample("Points:\n0\t1\t2\t", "Points:\n0\t1\t3\t")},
        {"negative index", EditedExample("Points:\n0\t1\t2\t", "Points:\n0\t-1\t2\t")},
        {"triangle index outside", EditedExample("0\t1\t2\t#0.", "0\t1\t9\t#0.")},
        {"side of two corners", EditedExample("PointNumber: 3\nPoints:\n0\t1\t2\t\n\nTriangleNumber: 1\nTriangles:\n0\t\n",
                                     "PointNumber: 2\nPoints:\n0\t1\t\n\nTriangleNumber: 0\nTriangles:\n\n")},
        {"word where a number belongs", EditedExample(sidetriangles, "TriangleNumber: one\nTriangles:\n0\t\n")},
        {"integer with trailing characters", EditedExample(sidetriangles, "TriangleNumber: 1x\nTriangles:\n0\t\n")},
        {"integer overflow", EditedExample(sidetriangles, "TriangleNumber: 99999999999\nTriangles:\n0\t\n")},
        {"real with trailing characters", EditedExample("0,5\t1\t0", "0,5,5\t1\t0")},
        {"number where a keyword belongs", EditedExample("Colors:\n", "5\n")},
        {"word where a real belongs", EditedExample("0,200000 0,200000 0,200000 1,000000\n1,000000\n0,8",
                                           "0,200000 zero 0,200000 1,000000\n1,000000\n0,8")},
        {"point with two values", EditedExample("1\t0\t0\t#1.", "1\t0\t#1.")},
        {"not-a-number coordinate", EditedExample("0,5\t1\t0", "nan\t1\t0")},
        {"infinite colour", EditedExample("Colors:\n0,800000", "Colors:\n-inf")},
        {"coordinate too large for a float", EditedExample("0,5\t1\t0", "3,5e38\t1\t0")},
        {"colour too large for a float", EditedExample("Colors:\n0,800000", "Colors:\n1e39")},
        {"decimal point in the last colour", ex.substr(0, ex.size() - 9) + "1.000000\n"},
        {"a token after the last shape", ex + "Name\n"},
        {"a token after the folders of a scene without shapes", std::string(emptyscene) + "/a\nx\n"},
        {"token too long", EditedExample("/Walls/Tri", "/Walls/" + std::string(3000, 'x'))},
        {"path without a slash that cannot be written back", EditedExample("/Walls/Tri", std::string(MAXTOKEN, 't'))},
        {"overlong folder", EditedExample("/Walls\n", "/" + std::string(5000, 'w') + "\n")},
        // Written among sorted siblings, "/a/b" would read back as "b" inside "a".
        {"a slash inside a folder name", EditedExample("/Walls\n", "/Wa/lls\n")},
        {"vertex outside the points", EditedExample(std::string(shortline + "TriangleNumber").c_str(),
                                           "VertexNumber: 1\nVertexes:\n7\t\nTriangleNumber")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const KeptScene kept;
        EXPECT_FALSE(OpenPvnFromMemory(c.text));
        EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't open the scene!"}));
        ASSERT_EQ(ReportedDetails().size(), 1u);
        EXPECT_EQ(ReportedDetails()[0].rfind("Line ", 0), 0u) << ReportedDetails()[0];
        kept.ExpectKept();
    }
}

// The reason of a refusal names the line the reader was on and what it found wrong there;
// the line is that of the offending token (or of the end of the file).
TEST_F(PvnTest, ARefusedFileSaysWhichLineAndWhy) {
    const std::string ex = example;
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {EditedExample("Tolvane v1.0", "Tolvane v2.0"), 1,
         "not a scene file: it must begin with \"Tolvane v1.0\" and \"ShapeNumber:\""},
        {"\n\n# a comment\nsomething else\n", 4,
         "not a scene file: it must begin with \"Tolvane v1.0\" and \"ShapeNumber:\""},
        {EditedExample("Folders:", "Folder:"), 9, "\"Folders:\" was expected after the shape count"},
        {EditedExample("PointNumber: 3\nPoints:\n0\t0", "PointNumber: x\nPoints:\n0\t0"), 18,
         "a number was expected after \"PointNumber:\""},
        {EditedExample("0,5\t1\t0", "0,5\tone\t0"), 22, "a number was expected after \"Points:\""},
        {EditedExample("0\t1\t2\t#0.", "0\t1\t9\t#0."), 26, "point 9 after \"Triangles:\" is not one of the shape's 3 points"},
        {EditedExample("Colors:\n", "5\n"), 41, "\"Colors:\" was expected after \"Visibility:\", not a number"},
        {EditedExample("PointNumber: 3\nPoints:\n0\t0", "PointNumber: -3\nPoints:\n0\t0"), 18,
         "the count after \"PointNumber:\" is negative"},
        {ex.substr(0, ex.size() - 12), 46, "the file ends too soon after \"Colors:\""},
        {ex + "Name\n", 48, "more after the last of the 1 shapes that \"ShapeNumber:\" gives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        PvnScene scene;
        PvnError error;
        EXPECT_FALSE(ParsePvn(c.text, scene, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(DescribePvnError(error), "Line " + std::to_string(c.line) + ": " + c.message);
    }
}

TEST_F(PvnTest, TinyNumbersReadAsZeroAndSharpPointsComeOutAscending) {
    std::string text = example;
    text.replace(text.find("0,5\t1\t0"), 7, "-1e-50\t1e-40\t0,0000000000000000000000000000000000000000000000000001");
    text.replace(text.find(shortline + "TriangleNumber"), 0,
                 shortline + "VertexNumber: 6\nVertexes:\n2\t0\t2\t1\t0\t2\t\n");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    const Vec3 p = shapes[0]->points[2];
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_TRUE(std::signbit(p.x));
    EXPECT_EQ(p.y, 1e-40f);   // a subnormal float is no underflow
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(shapes[0]->vertexes, (std::vector<int>{0, 1, 2}));
}

std::string SceneHead(int shapecount) {
    return "Tolvane v1.0\n\nShapeNumber: " + std::to_string(shapecount) + "\n\nFolders:\n\n";
}

// Files that are legal but built to make a reader's tables outgrow them: each is read within a
// small multiple of its size (the parsed records, by capacity and as the heap sees them) and
// then loads, or is refused with the current scene kept.
TEST_F(PvnTest, HostileFilesAreRefusedOrReadWithinASmallMultipleOfTheirSize) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        int entries;   // tree entries after loading, the root included
    };
    std::string deep = SceneHead(2), flat = SceneHead(0), compact = SceneHead(20000), fine = SceneHead(0);
    // Nested folders of long names: paths held per line would take the square of the file.
    const std::string longname(1000, 'n');
    for (int d = 1; d <= 600; d++) deep += std::string(d, '/') + longname + "\n";
    deep += "Name /" + longname + "/Top P 0 P T 0 T S 0 S\n";
    deep += "Name /" + longname + "/" + longname + "/Deep P 0 P T 0 T S 0 S\n";
    for (int k = 0; k < 200000; k++) flat += "/a\n";
    // One-point shapes with short wrong keywords, filed under the folder "a".
    compact += "/a\n";
    for (int k = 0; k < 20000; k++) compact += "N /a/s P 1 P 0 0 0 T 0 T S 0 S\n";
    const std::string deepnan = SceneHead(1) + "/a\n//b\nN /a/b/s P 1 P 0 nan 0 T 0 T S 0 S\n";
    const std::string trailing = SceneHead(1) + "N /s P 1 P 0 0 0 T 0 T S 0 S 0 8\n";
    const Case cases[] = {
        {"nested folders of long names", deep, true, 1 + 600 + 2},
        {"many folders", flat, true, 1 + 200000},
        {"many one-point shapes", compact, true, 1 + 1 + 20000},
        {"not-a-number in a filed shape", deepnan, false, 0},
        {"tokens after the last shape", trailing, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const size_t before = HeapInUse();
        PvnScene scene;
        const bool parsed = ParsePvn(c.text, scene);
        EXPECT_EQ(parsed, c.loads);
        if (parsed) {
            EXPECT_LE(RecordBytes(scene), 20 * c.text.size());
            const size_t after = HeapInUse();
            if (after > before) {
                EXPECT_LE(after - before, 20 * c.text.size());
            }
        }
        scene = PvnScene{};
        const KeptScene kept;
        EXPECT_EQ(OpenPvnFromMemory(c.text), c.loads);
        if (c.loads) {
            EXPECT_EQ(treeiternumber(), c.entries);
        } else {
            kept.ExpectKept();
        }
    }
    // The filing of the deep file: each shape under the folder of its path's first part.
    ASSERT_TRUE(OpenPvnFromMemory(deep));
    EXPECT_EQ(Children(0), longname);
    EXPECT_EQ(GetTreePath(treeiternumber() - 2), "/" + longname + "/Top");
    EXPECT_EQ(GetTreePath(treeiternumber() - 1), "/" + longname + "/" + longname + "/Deep");
}

TEST_F(PvnTest, ALoadedSceneCanBePicked) {
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    const std::string text = ScenePvnText();
    ResetScene();
    ResetTree();
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(showtable[0], 2);
    ASSERT_EQ(activesidenumber(), 6);
    EXPECT_EQ(activesides[0].pickable, 1);
}

TEST_F(PvnTest, MissingFileIsReported) {
    EXPECT_FALSE(OpenPvn("/nonexistent/dir/none.pvn"));
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't open the scene!"}));
    EXPECT_EQ(ReportedDetails(), (std::vector<std::string>{"No such file or directory"}));
}

// ---------------------------------------------------------------------------------------
// Saving

// Scenes the reader would refuse or misread are not saved; the old file stays.
TEST_F(PvnTest, ScenesTheReaderWouldRefuseAreNotSaved) {
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "scene.pvn";
    struct Case {
        const char* what;
        void (*build)();
    };
    const Case cases[] = {
        {"shape path beyond the token limit", [] {
             int folder = 0;
             for (int d = 0; d < 3; d++) folder = AddTreeIter(folder, TREE_FOLDER, std::string(700, 'f'));
             AddShape(MakeCube());
             AddTreeIter(folder, TREE_SHAPE, "cube");
         }},
        {"folder line beyond the token limit", [] {
             AddTreeIter(AddTreeIter(0, TREE_FOLDER, "a"), TREE_FOLDER, std::string(MAXTOKEN - 1, 'f'));
         }},
        {"space in a shape name", [] {
             AddShape(MakeCube());
             AddTreeIter(0, TREE_SHAPE, "my cube");
         }},
        {"point in a folder name", [] { AddTreeIter(0, TREE_FOLDER, "v1.0"); }},
        {"folder name starting with a slash", [] { AddTreeIter(0, TREE_FOLDER, "/deeper"); }},
        {"slash inside a folder name", [] { AddTreeIter(0, TREE_FOLDER, "a/b"); }},
        {"slash in a shape name", [] {
             AddTreeIter(0, TREE_FOLDER, "a");
             AddShape(MakeCube());
             AddTreeIter(0, TREE_SHAPE, "a/b");
         }},
        {"shape without a tree entry", [] { AddShape(MakeCube()); }},
        {"shape with two tree entries", [] {
             AddShape(MakeCube());
             AddTreeIter(0, TREE_SHAPE, "one");
             AddTreeIter(0, TREE_SHAPE, "two");
         }},
        {"not-a-number point", [] {
             AddShape(MakeCube());
             AddTreeIter(0, TREE_SHAPE, "cube");
             shapes[0]->points[3].y = std::nanf("");
         }},
        {"infinite colour", [] {
             AddShape(MakeCube());
             AddTreeIter(0, TREE_SHAPE, "cube");
             shapes[0]->sides[5].colors.backacuity = INFINITY;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        BuildExampleScene();
        ASSERT_TRUE(SavePvn(path.c_str()));
        Reset();
        c.build();
        EXPECT_FALSE(CanWriteScene());
        EXPECT_FALSE(SavePvn(path.c_str()));
        EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't save the scene!"}));
        EXPECT_EQ(ReadFile(path), example);
    }
    // At the limits, and with the empty name the reader itself gives a line "/".
    Reset();
    const int inner = AddTreeIter(AddTreeIter(0, TREE_FOLDER, ""), TREE_FOLDER, "ab");
    AddTreeIter(inner, TREE_FOLDER, std::string(MAXTOKEN - 3, 'f'));
    AddShape(MakeCube());
    AddTreeIter(inner, TREE_SHAPE, std::string(MAXTOKEN - 5, 's'));
    EXPECT_TRUE(CanWriteScene());
    EXPECT_TRUE(SavePvn(path.c_str()));
    ASSERT_TRUE(OpenPvn(path.c_str()));
    EXPECT_EQ(GetTreePath(treeiternumber() - 1), "//ab/" + std::string(MAXTOKEN - 5, 's'));
    std::filesystem::remove_all(dir);
}

TEST(IsSceneName, TakesTokenCharactersWithoutSlashes) {
    const struct {
        std::string name;
        bool good;
    } cases[] = {
        {"Walls", true}, {"a-b,c09", true}, {std::string(MAXTOKEN, 'x'), true},
        {"", false}, {std::string(MAXTOKEN + 1, 'x'), false}, {"a/b", false}, {"/a", false},
        {"my cube", false}, {"v1.0", false}, {"a_b", false}, {"a\tb", false}, {"\xc3\xa9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSceneName(c.name), c.good) << c.name;
}

// What the reader accepts, the writer writes and the reader reads back as it was read: the
// seed corpus of the fuzz target and the hand-written scenes.
TEST_F(PvnTest, ReadWriteReadGivesWhatWasRead) {
    std::vector<std::pair<std::string, std::string>> files = {{"example", example}, {"sided", sidedexample}};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TOLVANE_SOURCE_DIR) + "/fuzz/corpus"))
        files.push_back({entry.path().filename().string(), ReadFile(entry.path())});
    ASSERT_GT(files.size(), 2u);
    for (const auto& [name, text] : files) {
        Reset();
        EXPECT_EQ(pvnroundtrip::Fault(text), "") << name;
    }
}

TEST_F(PvnTest, SaveReplacesTheFileAndAFailedSaveKeepsTheOldOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "scene.pvn";
    BuildExampleScene();
    ASSERT_TRUE(SavePvn(path.c_str()));
    EXPECT_EQ(ReadFile(path), example);
    EXPECT_EQ(ReportedNotes(), (std::vector<std::string>{"Saved " + path.string()}));

    // A save that cannot be written whole (the file size limit stands in for a full disk).
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "big");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldhandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SavePvn(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldhandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't save the scene!"}));
    EXPECT_EQ(ReportedDetails(), (std::vector<std::string>{"File too large"}));
    EXPECT_EQ(ReadFile(path), example);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "temporary file left";

    EXPECT_FALSE(SavePvn((dir / "no" / "such.pvn").c_str()));
    EXPECT_EQ(ReportedDetails().back(), "No such file or directory");
    EXPECT_EQ(ReportedNotes().size(), 1u) << "a failed save notes nothing";
    std::filesystem::remove_all(dir);
}

// The reading on a worker thread: waited for, it installs what OpenPvn installs and names the
// file; stopped at once, it leaves the scene, its history and its file as they were and
// reports nothing; a refusal is reported as OpenPvn reports it.
TEST_F(PvnTest, AWatchedOpenInstallsOrIsCancelledWithNothingChanged) {
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-watched-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "scene.pvn";
    std::ofstream(path, std::ios::binary) << example;
    std::ofstream(dir / "bad.pvn", std::ios::binary) << "Not a scene\n";

    const KeptScene kept;
    int waits = 0;
    EXPECT_FALSE(OpenPvnWatched(path.c_str(), [&waits](PvnLoad& load) {
        waits++;
        load.progress.cancel.store(true);
    }));
    EXPECT_EQ(waits, 1);
    kept.ExpectKept();
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_TRUE(ReportedNotes().empty());

    EXPECT_FALSE(OpenPvnWatched((dir / "bad.pvn").c_str(), [](PvnLoad& load) {
        while (!load.finished.load()) std::this_thread::yield();
    }));
    kept.ExpectKept();
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't open the scene!"}));

    int permille = -1;
    EXPECT_TRUE(OpenPvnWatched(path.c_str(), [&permille](PvnLoad& load) {
        while (!load.finished.load()) std::this_thread::yield();
        permille = load.progress.permille.load();
    }));
    EXPECT_EQ(permille, 1000);
    EXPECT_EQ(ScenePvnText(), example);
    EXPECT_EQ(scenefile, path.string());
    std::filesystem::remove_all(dir);
}

}  // namespace
