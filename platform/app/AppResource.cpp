/*
 * Looks up strings by id in the resource folder's XML table and leaves images to ResourceImages.
 * The table is parsed at the first lookup for a folder and kept as long as the process runs, so
 * later edits to the file are not seen.
 */
#include "pal/app/AppResource.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <string>

#include "pal/graphics/Bitmap.h"
#include "pal/io/DeviceRoot.h"
#include "ResourceImages_p.h"

namespace pal::app {

using pal::base::String;

namespace {

constexpr const char* STRINGS_FILE = "strings.xml";

// The package's string table (<strings><string id="...">text</string>...</strings>), read once per
// resource folder.
std::map<std::u16string, String> ReadStringTable()
{
    std::map<std::u16string, String> table;
    std::string path;
    // A file that cannot be found or parsed gives an empty table, so lookups in it report
    // E_OBJ_NOT_FOUND.
    if (!pal::ui::detail::ResourceImages::ResolvePath(".", String(STRINGS_FILE), path)) {
        return table;
    }
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        return table;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* node = root != nullptr ? root->children : nullptr; node != nullptr; node = node->next) {
        // Whitespace between elements arrives as text nodes, which are skipped here.
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("string")) != 0) {
            continue;
        }
        xmlChar* id = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
        xmlChar* text = xmlNodeGetContent(node);
        if (id != nullptr) {
            // A repeated id keeps its last text.
            table[String(reinterpret_cast<const char*>(id)).ToU16()] =
                String(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        // libxml2 returns both as copies that the caller must free, also when the element had no
        // id.
        xmlFree(id);
        xmlFree(text);
    }
    xmlFreeDoc(doc);
    return table;
}

const std::map<std::u16string, String>& StringTable()
{
    // Keyed by folder, so a change of resource folder gets its own table. std::map does not move
    // entries when others are added, so references returned earlier stay valid.
    static auto* cache = new std::map<std::string, std::map<std::u16string, String>>();
    const std::string folder = pal::io::DeviceRoot::GetResourceDir();
    auto it = cache->find(folder);
    if (it == cache->end()) {
        it = cache->emplace(folder, ReadStringTable()).first;
    }
    return it->second;
}

}  // namespace

AppResource* AppResource::GetInstance()
{
    static AppResource* resource = new AppResource();
    return resource;
}

pal::graphics::Bitmap* AppResource::GetBitmapN(const String& imagePath, pal::graphics::BitmapPixelFormat pixelFormat) const
{
    return pal::ui::detail::ResourceImages::LoadN(imagePath, pixelFormat);
}

result AppResource::GetString(const String& resourceId, String& out) const
{
    const auto& table = StringTable();
    auto it = table.find(resourceId.ToU16());
    if (it == table.end()) {
        return E_OBJ_NOT_FOUND;
    }
    out = it->second;
    return E_SUCCESS;
}

}  // namespace pal::app
