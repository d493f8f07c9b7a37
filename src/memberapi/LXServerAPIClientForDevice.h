#pragma once
// The member-server facade in use on every device: never offline.
#include "memberapi/LXQVServerAPIClient.h"

namespace lexoria {

class LXServerAPIClientForDevice : public LXQVServerAPIClient {
public:
  using LXQVServerAPIClient::LXQVServerAPIClient;
  bool isOffline() const override { return false; }
};

}  // namespace lexoria
