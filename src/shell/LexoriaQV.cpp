/*
 * Registers the rewrite before the base start-up, so that a download begun there already sees it.
 */
#include "shell/LexoriaQV.h"

#include "content/ResourceDownloader.h"

namespace lexoria {

void LexoriaQV::srotyBoardInitialized() {
  ResourceDownloader::addURLReplacement("\\.atf$", "-rgb.atf");
  LXMain::srotyBoardInitialized();
}

}  // namespace lexoria
