#include "Platform/ErrorBoxConsole.h"

#include <unistd.h>

#include <cctype>
#include <cstring>

namespace Platform
{
  ConsoleErrorBox::ConsoleErrorBox(std::FILE* input, std::FILE* output, bool interactive)
    : m_input(input), m_output(output), m_interactive(interactive)
  {
  }

  BoxAnswer ConsoleErrorBox::Show(const ErrorBoxRequest& request)
  {
    std::fprintf(m_output, "---- %s ----\n%s\n", request.caption ? request.caption : "", request.text ? request.text : "");
    if (!m_interactive || !m_input)
    {
      std::fflush(m_output);
      return BoxAnswer::No;
    }
    for (;;)
    {
      std::fprintf(m_output, "[y]es / [n]o / [c]ancel? ");
      std::fflush(m_output);
      char line[64];
      if (!std::fgets(line, sizeof(line), m_input))
        return BoxAnswer::No;  // end of input: nobody is there to answer
      // One typed line is one answer: the rest of a long line must not be read as further
      // answers (a stray "c" in it would end the process).
      if (!std::strchr(line, '\n'))
        for (int c = std::fgetc(m_input); c != '\n' && c != EOF; c = std::fgetc(m_input))
        {
        }
      switch (std::tolower(static_cast<unsigned char>(line[0])))
      {
        case 'y':
          return BoxAnswer::Yes;
        case 'n':
          return BoxAnswer::No;
        case 'c':
          return BoxAnswer::Cancel;
        default:
          break;
      }
    }
  }

  ConsoleErrorBox& GetConsoleErrorBox()
  {
    static ConsoleErrorBox box(stdin, stderr, isatty(STDIN_FILENO) != 0);
    return box;
  }
}
