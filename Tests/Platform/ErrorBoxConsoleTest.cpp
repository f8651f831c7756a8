/*
 * Drives the console error box with temporary files in place of the keyboard and the screen, then
 * compares its answer and the text it wrote. The interactive test types an answer, counts how
 * often the box prompted and so shows which input makes it ask again. The other test turns
 * interaction off and checks that the input stays unread.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/ErrorBoxConsole.h"

namespace
{
  std::FILE* FileWith(const std::string& text)
  {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    // Writing left the position at the end; the box has to start reading at the first byte.
    std::rewind(file);
    return file;
  }

  std::string Contents(std::FILE* file)
  {
    // C requires a repositioning between writing a stream and reading it, besides the need to
    // start at the top.
    std::rewind(file);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(file)) != EOF;)
      text += static_cast<char>(c);
    return text;
  }

  const Platform::ErrorBoxRequest kRequest{1, "F", "m", "ctx\n\nFile    : f\nBreak and debug the code?", "Break!"};
}

TEST(ConsoleErrorBox, InteractiveAnswersFollowTheTypedLetter)
{
  struct Case
  {
    std::string typed;
    Platform::BoxAnswer answer;
    // One prompt for each answer read: "what", the empty line and "y" make three.
    int prompts;
  };
  const Case cases[] = {
    {"y\n", Platform::BoxAnswer::Yes, 1},     {"No\n", Platform::BoxAnswer::No, 1},
    {"C\n", Platform::BoxAnswer::Cancel, 1},  {"what\n\ny\n", Platform::BoxAnswer::Yes, 3},
    {"", Platform::BoxAnswer::No, 1},  // end of input
    // A line longer than the answer buffer is one answer; its tail (here starting with "c")
    // is not read as another.
    {std::string(63, 'x') + "cancel\nn\n", Platform::BoxAnswer::No, 2},
    {std::string(100, 'y') + "\n", Platform::BoxAnswer::Yes, 1},
  };
  for (const Case& c : cases)
  {
    std::FILE* in = FileWith(c.typed);
    std::FILE* out = std::tmpfile();
    Platform::ConsoleErrorBox box(in, out, true);
    EXPECT_EQ(box.Show(kRequest), c.answer) << '"' << c.typed << '"';
    const std::string written = Contents(out);
    EXPECT_NE(written.find(kRequest.text), std::string::npos);
    int prompts = 0;
    for (std::size_t at = written.find("[y]es"); at != std::string::npos; at = written.find("[y]es", at + 1))
      ++prompts;
    EXPECT_EQ(prompts, c.prompts) << '"' << c.typed << '"';
    std::fclose(in);
    std::fclose(out);
  }
}

TEST(ConsoleErrorBox, WithoutATerminalItWritesTheReportAndAnswersNo)
{
  std::FILE* in = FileWith("y\n");
  std::FILE* out = std::tmpfile();
  Platform::ConsoleErrorBox box(in, out, false);
  EXPECT_EQ(box.Show(kRequest), Platform::BoxAnswer::No);
  const std::string written = Contents(out);
  EXPECT_NE(written.find("Break!"), std::string::npos);
  EXPECT_NE(written.find(kRequest.text), std::string::npos);
  EXPECT_EQ(written.find("[y]es"), std::string::npos);
  // The first typed character is still waiting in the input.
  EXPECT_EQ(std::fgetc(in), 'y') << "nothing was read";
  std::fclose(in);
  std::fclose(out);
}
