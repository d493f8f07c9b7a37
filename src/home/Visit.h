#pragma once
// The per-visit lifetime now lives with the scene kit, where the lesson scenes reach it too.
#include "WyPlatform/scene/Visit.h"
