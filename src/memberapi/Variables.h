/*
 * A plain value holder that the manager fills at construction and shares with its requests by
 * pointer, so a value set through one holder is seen by the others.
 */
#pragma once
// Request state shared by every request of one manager.
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace lexoria {

class Variables {
public:
  const std::string& getLxUrl() const { return lxUrl_; }
  void setLxUrl(std::string v) { lxUrl_ = std::move(v); }
  const std::shared_ptr<pugi::xml_document>& getResXml() const { return m_resXml_; }
  // Swaps the pointer and leaves the old document alone, so whoever still holds the previous reply
  // can go on reading it.
  void setResXml(std::shared_ptr<pugi::xml_document> v) { m_resXml_ = std::move(v); }
  const std::string& getStrAPIVer() const { return m_strAPIVer_; }
  void setStrAPIVer(std::string v) { m_strAPIVer_ = std::move(v); }
  const std::string& getUniqueId() const { return uniqueId_; }
  void setUniqueId(std::string v) { uniqueId_ = std::move(v); }
  std::int32_t getOsType() const { return osType_; }
  void setOsType(std::int32_t v) { osType_ = v; }
  const std::string& getDeviceIdHash() const { return deviceIdHash_; }
  void setDeviceIdHash(std::string v) { deviceIdHash_ = std::move(v); }
  std::int32_t getApiVer() const { return apiVer_; }
  void setApiVer(std::int32_t v) { apiVer_ = v; }

private:
  // Empty when the access mode has no known server; otherwise it ends in '/'.
  std::string lxUrl_;
  std::shared_ptr<pugi::xml_document> m_resXml_;
  std::string m_strAPIVer_ = "Ver.2.0.1";
  std::string uniqueId_;
  std::int32_t osType_ = 0;
  // Empty if no digest could be made.
  std::string deviceIdHash_;
  std::int32_t apiVer_ = 0;
};

}  // namespace lexoria
