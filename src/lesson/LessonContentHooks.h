#pragma once
// What the content downloader's lesson pre-download needs of the lesson model: the document path
// of a lesson id, the parsed document, and the media list of the document's data player.
#include "content/ResourceDownloader.h"

namespace lexoria {

// Fills documentPath, readLessonData and playerResources; sceneRequiredAssets is left as it is.
// Registers the data players as well.
void fillLessonHooks(ResourceDownloader::LessonHooks& hooks);

}  // namespace lexoria
