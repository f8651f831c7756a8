// Writes the game's generated content into a folder, or with --seeds the fuzz seeds.
#include <cstdio>
#include <cstring>
#include <string>

#include "GameContent.h"

int main(int argc, char** argv)
{
  const bool seeds = argc == 3 && std::strcmp(argv[1], "--seeds") == 0;
  if (!(argc == 2 || seeds))
  {
    std::fprintf(stderr, "usage: ContentGenerator FOLDER | ContentGenerator --seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  if (!(seeds ? Content::WriteFuzzSeeds(folder) : Content::WriteGameContent(folder)))
  {
    std::fprintf(stderr, "ContentGenerator: could not write every file into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
