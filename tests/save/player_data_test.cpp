// The player record: new-record values, level accessors, and the record in the save file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/save/nrbf.h"
#include "src/save/player_data_json.h"
#include "src/save/save_codec.h"
#include "tests/save/save_test_support.h"

namespace {

// Takes the player record through its three forms: the PlayerData struct, its JSON and the binary
// stream that save_codec writes and nrbf parses. Records are encoded and read back, while
// hand-built streams stand for other writers and for data to refuse. Members that the input leaves
// out end with a new record's values, and refused input leaves the target as it was. Level arrays
// may be null or short in the record; their accessors bring them to 99 entries.
TEST(PlayerDataRecord, NewRecordHasTheNewRecordValuesInFileOrder) {
    const char* expected =
        R"({"coin":0,"gem":0,"isSoundOn":true,"isMusicOn":true,"currentMissionLevel":0,"starsRemain":0,)"
        R"("shopStartItems":[0,0,0,0],"updateItemsLv":[0,0,0,0],"currentCharacter":0,)"
        R"("hasBoughtCharacters":[true,false],"charactersLv":[0,0],"characterPatch":[0,0],)"
        R"("superPowerLv":0,"superPowerPatch":0,"uavLv":0,"uavPatch":0,"currentSkate":0,)"
        R"("hasBoughtSkates":[true,false,false,false,false,false,false,false,false,false],)"
        R"("skatesLv":[0,0,0,0,0,0,0,0,0,0],"skatePatch":[0,0,0,0,0,0,0,0,0,0],)"
        R"("chestTime":[null,null,null,null],"chestNum":[0,0,0],"_levelStar":null,"_levelPlayCount":null,)"
        R"("totalStars":0,"missionType":5,"missionNeedID":0,"missionHaveNum":0,"missionNeedNum":0,)"
        R"("isDailyMissionOn":false,"lastMissionDate":"","shouldShowDaily":true,"hasShowJumpBuilding":false,)"
        R"("nextLevel":1,"hasShowRate":false,"hasShowRedDot":false,"hasShowBoxTutorial":false})";
    // Comparing text and not parsed JSON makes the order of the members count too.
    EXPECT_EQ(player_data_json::ToJson(PlayerData{}).dump(), expected);
}

TEST(PlayerDataRecord, FileDeclaresEveryMemberWithItsKind) {
    nrbf::ClassRecord rec;
    std::string error;
    // nrbf::Read is used without Decode so that the declared kinds can be seen. Both level arrays
    // are null in this record and must still be declared as Int32 arrays.
    ASSERT_TRUE(nrbf::Read(save_codec::Encode(PlayerData{}), rec, error)) << error;
    EXPECT_EQ(rec.className, "PlayerData");
    EXPECT_EQ(rec.libraryName, save_codec::kLibraryName);
    std::string kinds;
    for (const nrbf::Member& m : rec.members)
        kinds += m.name + ":" + nrbf::KindName(nrbf::KindOf(m.value)) + ",";
    EXPECT_EQ(
        kinds,
        "coin:Int32,gem:Int32,isSoundOn:Boolean,isMusicOn:Boolean,currentMissionLevel:Int32,"
        "starsRemain:Int32,shopStartItems:Int32 array,updateItemsLv:Int32 array,currentCharacter:Int32,"
        "hasBoughtCharacters:Boolean array,charactersLv:Int32 array,characterPatch:Int32 array,"
        "superPowerLv:Int32,superPowerPatch:Int32,uavLv:Int32,uavPatch:Int32,currentSkate:Int32,"
        "hasBoughtSkates:Boolean array,skatesLv:Int32 array,skatePatch:Int32 array,chestTime:String array,"
        "chestNum:Int32 array,_levelStar:Int32 array,_levelPlayCount:Int32 array,totalStars:Int32,"
        "missionType:Int32,missionNeedID:Int32,missionHaveNum:Int32,missionNeedNum:Int32,"
        "isDailyMissionOn:Boolean,lastMissionDate:String,shouldShowDaily:Boolean,"
        "hasShowJumpBuilding:Boolean,nextLevel:Int32,hasShowRate:Boolean,hasShowRedDot:Boolean,"
        "hasShowBoxTutorial:Boolean,");
}

TEST(PlayerDataRecord, LevelArraysAlwaysHave99EntriesAndKeepStoredOnes) {
    struct Case {
        std::optional<std::vector<int32_t>> stored;
        size_t kept;
    };
    std::vector<int32_t> fifty(50, 3), full(99, 2), long120(120, 1);
    // kept is the number of stored entries that must survive: 50 are followed by 49 zeros, 120 are
    // cut to the first 99, and null or empty gives 99 zeros.
    for (const Case& c : {Case{std::nullopt, 0}, Case{std::vector<int32_t>{}, 0}, Case{fifty, 50},
                          Case{full, 99}, Case{long120, 99}}) {
        PlayerData d;
        d._levelStar = c.stored;
        d._levelPlayCount = c.stored;
        for (std::vector<int32_t>* levels : {&d.levelStar(), &d.levelPlayCount()}) {
            ASSERT_EQ(levels->size(), 99u);
            for (size_t i = 0; i < 99; ++i) EXPECT_EQ((*levels)[i], i < c.kept ? (*c.stored)[i] : 0) << i;
        }
        // Equal addresses show that the accessor returns the record's own array, so writes through
        // it change the record.
        EXPECT_EQ(&d.levelStar(), &*d._levelStar);
    }
}

TEST(PlayerDataRecord, SaveAfterReadingLevelStarWritesTheFullArray) {
    PlayerData d;
    d._levelStar = std::vector<int32_t>(50, 3);
    // Called for its side effect alone: it grows the stored array from 50 to 99, and that is what
    // Encode then writes.
    d.levelStar();
    PlayerData back;
    std::string error;
    ASSERT_TRUE(save_codec::Decode(save_codec::Encode(d), back, error)) << error;
    ASSERT_TRUE(back._levelStar);
    EXPECT_EQ(back._levelStar->size(), 99u);
    EXPECT_EQ((*back._levelStar)[49], 3);
    EXPECT_EQ((*back._levelStar)[50], 0);
}

TEST(PlayerDataRecord, RichRecordSurvivesTheFile) {
    PlayerData back;
    std::string error;
    ASSERT_TRUE(save_codec::Decode(save_codec::Encode(RichRecord()), back, error)) << error;
    EXPECT_EQ(back, RichRecord());
    EXPECT_EQ(player_data_json::ToJson(back), player_data_json::ToJson(RichRecord()));
}

// A stream as another writer could lay it out: own ids, another library, members in another
// order, strings by reference, the general array record, wide null runs, extra members.
std::string ForeignStream() {
    Bytes b;
    b.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(7).str("Other, Version=1.0");
    b.u8(0x05).i32(1).str("PlayerData").i32(9);
    for (const char* n : {"nextLevel", "lastMissionDate", "chestTime", "_levelStar", "playTime", "coin",
                          "skatesLv", "newThing", "hasBoughtSkates"})
        b.str(n);
    // One kind byte for each of the nine names. The next line adds a type byte for the six
    // primitive or primitive-array members only, then the library's id, 7.
    b.u8(0).u8(1).u8(6).u8(7).u8(0).u8(0).u8(7).u8(1).u8(7);
    b.u8(8).u8(8).u8(9).u8(8).u8(8).u8(1).i32(7);
    // Values follow the order of the names: nextLevel is 12, 0x09 marks a reference by id, two -1
    // halves fill the 64-bit playTime, and coin is 77. The ids belong to records further on, so a
    // reader must hold references open until those arrive.
    b.i32(12).u8(0x09).i32(20).u8(0x09).i32(10).u8(0x09).i32(11).i32(-1).i32(-1).i32(77).u8(0x09).i32(12);
    // newThing has no place in the record, but its string must still be read past or the next
    // value would be misread; 0x0A is a null for hasBoughtSkates.
    b.u8(0x06).i32(13).str("whatever").u8(0x0A);
    b.u8(0x0C).i32(8).str("Extra");
    // The chestTime array of 4: one string with id 20, which lastMissionDate also refers to, then
    // a null run with a 32-bit count of 3.
    b.u8(0x11).i32(10).i32(4).u8(0x06).i32(20).str("2024-05-05 05:05:05").u8(0x0E).i32(3);
    b.u8(0x0F).i32(11).i32(50).u8(8);
    for (int i = 0; i < 50; ++i) b.i32(i % 4);
    b.u8(0x07).i32(12).u8(0).i32(1).i32(3).u8(0).u8(8).i32(4).i32(5).i32(6);
    return b.u8(0x0B).s;
}

TEST(PlayerDataRecord, ForeignLayoutReadsAndMissingMembersKeepNewRecordValues) {
    PlayerData expected;
    expected.nextLevel = 12;
    expected.lastMissionDate = "2024-05-05 05:05:05";
    expected.chestTime = {expected.lastMissionDate, std::nullopt, std::nullopt, std::nullopt};
    expected._levelStar.emplace();
    for (int i = 0; i < 50; ++i) expected._levelStar->push_back(i % 4);
    expected.coin = 77;
    // Three stored entries are filled up to the ten of a new record. hasBoughtSkates is null in
    // the stream and keeps its new-record values.
    expected.skatesLv = {4, 5, 6, 0, 0, 0, 0, 0, 0, 0};
    PlayerData back;
    std::string error;
    ASSERT_TRUE(save_codec::Decode(ForeignStream(), back, error)) << error;
    EXPECT_EQ(player_data_json::ToJson(back), player_data_json::ToJson(expected));
}

TEST(PlayerDataRecord, StreamsOfAnotherShapeAreRefused) {
    // Builds everything up to the member's value; each case appends the value and the closing
    // 0x0B. type and addl are the kind and type bytes, so 7 with 8 declares an Int32 array.
    auto oneMember = [](const char* cls, const char* name, int type, int addl) {
        Bytes b;
        b.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).str("Lib");
        b.u8(0x05).i32(1).str(cls).i32(1).str(name).u8(type).u8(addl).i32(2);
        return b;
    };
    // A null array fits either kind by value, so the last two cases are refused by the declared
    // kind alone.
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {oneMember("Other", "coin", 0, 8).i32(1).u8(0x0B).s, "class 'Other', not PlayerData"},
        {oneMember("PlayerData", "coin", 0, 1).u8(1).u8(0x0B).s, "member 'coin' is Boolean, not Int32"},
        {oneMember("PlayerData", "chestTime", 7, 8).u8(0x0A).u8(0x0B).s,
         "'chestTime' is Int32 array, not String array"},
        {oneMember("PlayerData", "hasBoughtSkates", 7, 8).u8(0x0A).u8(0x0B).s,
         "is Int32 array, not Boolean array"},
    };
    for (const Case& c : cases) {
        // Starting from a rich record would expose a member overwritten before the refusal.
        PlayerData out = RichRecord();
        std::string error;
        EXPECT_FALSE(save_codec::Decode(c.bytes, out, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(out, RichRecord());
    }
}

TEST(PlayerDataJson, PartialJsonChangesOnlyWhatItNames) {
    PlayerData d;
    std::string error;
    auto j = nlohmann::ordered_json::parse(
        R"({"coin": -5, "chestTime": ["a"], "_levelStar": [1, 2], "hasBoughtSkates": []})");
    ASSERT_TRUE(player_data_json::FromJson(j, d, error)) << error;
    // Fixed-size arrays are filled up from a new record, so ["a"] gains three nulls and [] gives
    // all ten new-record values; _levelStar keeps exactly its two entries.
    PlayerData expected;
    expected.coin = -5;
    expected.chestTime = {std::string("a"), std::nullopt, std::nullopt, std::nullopt};
    expected._levelStar = std::vector<int32_t>{1, 2};
    EXPECT_EQ(d, expected);

    PlayerData rich = RichRecord(), back;
    ASSERT_TRUE(player_data_json::FromJson(player_data_json::ToJson(rich), back, error)) << error;
    EXPECT_EQ(back, rich);
}

TEST(PlayerDataJson, BadJsonIsRefusedAndChangesNothing) {
    struct Case {
        // 2147483648 and -2147483649 lie one step outside the 32-bit range and must be refused,
        // not wrapped; 1.5 must not be cut to 1.
        const char* json;
        const char* error;
    } cases[] = {
        {R"([1])", "must be an object"},
        {R"({"coins": 1})", "unknown member 'coins'"},
        {R"({"coin": "1"})", "'coin' must be a 32-bit integer"},
        {R"({"coin": 2147483648})", "'coin' must be a 32-bit integer"},
        {R"({"coin": -2147483649})", "'coin' must be a 32-bit integer"},
        {R"({"coin": 1.5})", "'coin' must be a 32-bit integer"},
        {R"({"isSoundOn": 1})", "'isSoundOn' must be true or false"},
        {R"({"lastMissionDate": null})", "'lastMissionDate' must be a string"},
        {R"({"skatesLv": [1, "2"]})", "'skatesLv' must be an array of 32-bit integers"},
        {R"({"chestTime": [1]})", "'chestTime' must be an array of strings or null"},
        {R"({"hasBoughtSkates": null})", "'hasBoughtSkates' must be an array of true/false"},
    };
    for (const Case& c : cases) {
        PlayerData d = RichRecord();
        std::string error;
        EXPECT_FALSE(player_data_json::FromJson(nlohmann::ordered_json::parse(c.json), d, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
        EXPECT_EQ(d, RichRecord()) << c.json;
    }
}

}  // namespace
