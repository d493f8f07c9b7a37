#pragma once
// A request class whose reply and refusals are one result event class E: refusals raise E with
// the code only, accepted replies are read by E's Parse.
#include <cstdint>
#include <memory>
#include <string>

#include "memberapi/LXResult.h"
#include "memberapi/components/clsIf_Base.h"
#include "memberapi/util/RequestDocument.h"

// The constructor every request class has; the class names `Base`, its clsIf_Service.
#define LEXORIA_REQUEST_CTOR(Cls) \
  Cls(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : Base(manager, std::move(vars), #Cls) {}

namespace lexoria {

template <class E>
class clsIf_Service : public clsIf_Base {
public:
  using clsIf_Base::clsIf_Base;

protected:
  void dispatchError(std::uint32_t code) override {
    E ev;
    ev.resultCode = code;
    dispatchOnManager(ev);
  }
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override {
    auto ev = std::make_unique<E>();
    ev->Parse(reply);
    return ev;
  }
  bool noMember() const { return vars_->getUniqueId().empty(); }
  // A member's request whose document is the head alone: 102 without a member, else sent.
  std::uint32_t sendMemberHead(const char* path, HeadSet head) {
    if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
    send(path, RequestDocument(*vars_, head).toString());
    return 0;
  }
};

}  // namespace lexoria
