#include "core/model/ConfigID.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/base/Text.h"

namespace ordalux::ConfigID {

namespace {

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        throw std::runtime_error("MD5 digest unavailable");
    }
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex.append(pair, 2);
    }
    return hex;
}

}  // namespace

std::string compute(const std::vector<std::string>& edidUUIDs) {
    std::vector<std::string> texts;
    texts.reserve(edidUUIDs.size());
    for (const std::string& id : edidUUIDs) texts.push_back(Text::uppercased(id));
    // Byte order of UTF-8 is code-point order.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += '|';
        joined += texts[i];
    }
    return md5Hex(joined);
}

}  // namespace ordalux::ConfigID
