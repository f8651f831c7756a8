/*
 * Checks the parser that turns bank text into a BankDefinition. ReadBank returns true and fills
 * the definition, or returns false and gives the line number, counted from 1, with a reason. The
 * first test reads one text holding all kinds of declaration, the second feeds in one faulty body
 * at a time, and the third covers the header, the bank name and the end of the text. Reasons are
 * matched by a fragment, so their wording may change around it.
 */
#include <gtest/gtest.h>

#include "Platform/Sound/BankReader.h"

namespace SoundTest
{
  using namespace Sound;

  TEST(BankReader, ReadsEveryDeclaration)
  {
    // The first line ends in CR LF and the others in LF, so both endings are accepted in one text.
    // Order matters in places: a state group has to stand above the onstate line that uses it.
    const char* text =
        "GFBANK 1\r\n"
        "# a comment line\n"
        "bank Gameplay\n"
        "bus Master\n"
        "bus SFX parent=Master volume=-3.5   # trailing comment\n"
        "event Boom play file=Media/boom.wav bus=SFX loop=1 volume=-6 pitch=1.25 maxdist=40 localized=1\n"
        "event Boom motion bus=SFX low=0.5 high=1 ms=250\n"
        "event ById play media=1234 bus=SFX\n"
        "event Quiet mute bus=SFX\n"
        "event silence\n"
        "rtpc Speed volume 0:-96 0.5:-6 1:0 bus=SFX\n"
        "rtpc Rate pitch 0:0.5 1:2\n"
        "stategroup Music Calm Battle\n"
        "onstate Music Battle post=Boom\n"
        "trigger Hit post=Boom\n";
    BankDefinition bank;
    BankError error;
    ASSERT_TRUE(ReadBank(text, bank, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(bank.name, "Gameplay");
    ASSERT_EQ(bank.buses.size(), 2u);
    EXPECT_EQ(bank.buses[1].parent, "Master");
    EXPECT_FLOAT_EQ(bank.buses[1].volumeDb, -3.5f);
    // Five event lines give four events, because the two Boom lines share one entry.
    ASSERT_EQ(bank.events.size(), 4u);
    const BankEvent& boom = bank.events[0];
    ASSERT_EQ(boom.actions.size(), 2u) << "a second line adds an action";
    EXPECT_EQ(boom.actions[0].kind, BankAction::kPlay);
    EXPECT_EQ(boom.actions[0].file, "Media/boom.wav");
    EXPECT_TRUE(boom.actions[0].loop);
    EXPECT_TRUE(boom.actions[0].localized);
    EXPECT_FLOAT_EQ(boom.actions[0].volumeDb, -6.0f);
    EXPECT_FLOAT_EQ(boom.actions[0].pitch, 1.25f);
    EXPECT_FLOAT_EQ(boom.actions[0].maxDistance, 40.0f);
    EXPECT_EQ(boom.actions[0].line, 6);
    EXPECT_EQ(boom.actions[1].kind, BankAction::kMotion);
    EXPECT_FLOAT_EQ(boom.actions[1].low, 0.5f);
    EXPECT_EQ(boom.actions[1].durationMs, 250);
    EXPECT_EQ(bank.events[1].actions[0].mediaId, 1234u);
    EXPECT_EQ(bank.events[2].actions[0].kind, BankAction::kMute);
    // An event with no action after its name is valid and simply has an empty list.
    EXPECT_TRUE(bank.events[3].actions.empty());
    ASSERT_EQ(bank.parameters.size(), 2u);
    EXPECT_EQ(bank.parameters[0].points.size(), 3u);
    EXPECT_EQ(bank.parameters[0].bus, "SFX");
    EXPECT_EQ(bank.parameters[1].target, BankParameter::kPitch);
    ASSERT_EQ(bank.stateGroups.size(), 1u);
    // States keep the order in which they were declared.
    EXPECT_EQ(bank.stateGroups[0].states, (std::vector<std::string>{"Calm", "Battle"}));
    ASSERT_EQ(bank.stateReactions.size(), 1u);
    EXPECT_EQ(bank.stateReactions[0].event, "Boom");
    ASSERT_EQ(bank.triggers.size(), 1u);
    EXPECT_EQ(bank.triggers[0].name, "Hit");
  }

  TEST(BankReader, ABadLineFailsTheWholeBankWithItsLineAndReason)
  {
    struct Case
    {
      // A std::string because one row holds a NUL: "event E" is 7 characters, and the explicit
      // length 8 keeps the NUL that would end a C string.
      std::string body;  // after the header and "bank B"
      // The header and the bank line take 1 and 2, so a one-line body fails at 3. In "bus A\nbus
      // A" the first line is fine and the repeat fails at 4.
      int line;
      const char* reason;
    } cases[] = {
        {"bus", 3, "missing bus name"},
        {"bus A\nbus A", 4, "declared twice"},
        {"bus A parent=A", 3, "its own parent"},
        {"bus A colour=red", 3, "unknown bus option"},
        {"event E play bus=A", 3, "play needs file= or media="},
        {"event E play file=x.wav", 3, "needs bus="},
        {"event E play file=/etc/passwd bus=A", 3, "relative path"},
        {"event E play file=../../secret.wav bus=A", 3, "relative path"},
        {"event E play file=a/../../b.wav bus=A", 3, "relative path"},
        {"event E play media=0 bus=A", 3, "media needs an id"},
        {"event E play media=12x bus=A", 3, "media needs an id"},
        {"event E play file=a.wav bus=A volume=loud", 3, "not a number"},
        {"event E play file=a.wav bus=A volume=nan", 3, "not a number"},
        {"event E play file=a.wav bus=A pitch=0", 3, "above 0"},
        {"event E play file=a.wav bus=A loop=2", 3, "0 or 1"},
        {"event E play file=a.wav bus=A low=1", 3, "unknown option"},
        {"event E explode bus=A", 3, "unknown action"},
        {"event E motion low=2 ms=10", 3, "0..1"},
        {"event E motion low=1", 3, "ms= above 0"},
        {"event E stop", 3, "needs bus="},
        {"event E stop bus", 3, "key=value"},
        {"rtpc R", 3, "target"},
        {"rtpc R gain 0:1", 3, "volume or pitch"},
        {"rtpc R volume", 3, "at least one curve point"},
        {"rtpc R volume 1:0 0:1", 3, "rise in x"},
        {"rtpc R volume 0-1", 3, "x:y"},
        {"rtpc R pitch 0:0", 3, "above 0"},
        {"stategroup G", 3, "at least one state"},
        {"onstate G S post=E", 3, "not declared above"},
        {"stategroup G S\nonstate G T post=E", 4, "has no state"},
        {"stategroup G S\nonstate G S E", 4, "post=<event>"},
        {"trigger T", 3, "post=<event>"},
        {"trigger T post=E\ntrigger T post=F", 4, "declared twice"},
        {"sound X", 3, "unknown declaration"},
        {"bank C", 3, "named twice"},
        {std::string("event E\0", 8), 3, "NUL"},
        {"event " + std::string(300, 'n'), 3, "longer than 255"},
    };
    for (const Case& c : cases)
    {
      BankDefinition bank;
      BankError error;
      // Each row gets a fresh definition and error, so nothing carries over from the row before.
      EXPECT_FALSE(ReadBank("GFBANK 1\nbank B\n" + c.body + "\n", bank, error)) << c.body;
      EXPECT_EQ(error.line, c.line) << c.body;
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.body << " gave: " << error.reason;
      EXPECT_TRUE(bank.name.empty() && bank.events.empty() && bank.buses.empty()) << "nothing half-read is kept";
    }
  }

  TEST(BankReader, TheHeaderAndTheBankNameAreRequired)
  {
    BankDefinition bank;
    BankError error;
    EXPECT_FALSE(ReadBank("", bank, error));
    EXPECT_EQ(error.line, 1);
    // Another version number is refused, and the reason quotes the header that is accepted.
    EXPECT_FALSE(ReadBank("GFBANK 2\nbank B\n", bank, error));
    EXPECT_NE(error.reason.find("GFBANK 1"), std::string::npos);
    EXPECT_FALSE(ReadBank("GFBANK 1\nbus A\n", bank, error));
    EXPECT_NE(error.reason.find("no \"bank\" line"), std::string::npos);
    // The same bank and error objects have been through three failed reads by now, and a good text
    // still succeeds with them.
    EXPECT_TRUE(ReadBank("GFBANK 1\nbank B", bank, error)) << "the last line needs no newline";
  }
}
