/*
 * Turns a resource name into a host path below the resource folder and loads pictures from there.
 * LoadN resolves the name, checks the file, decodes it and converts it to the wanted pixel format,
 * setting the last result on each way out.
 */
#include "ResourceImages_p.h"

#include <QFileInfo>
#include <QImage>
#include <QString>

#include "pal/graphics/Bitmap.h"
#include "pal/graphics/internal/BitmapAccess.h"
#include "pal/graphics/internal/QtBridge_p.h"
#include "pal/io/DeviceRoot.h"

namespace pal::ui::detail {

bool ResourceImages::ResolvePath(const char* folder, const pal::base::String& name, std::string& hostPath)
{
    std::string relative = name.ToStdString();
    // Every leading slash goes, so "//a.png" becomes "a.png".
    while (!relative.empty() && relative.front() == '/') {
        relative.erase(relative.begin());
    }
    if (relative.empty()) {
        return false;
    }
    // A name is a path inside the folder: no parent segments, no NUL.
    size_t start = 0;
    // The bound includes the end so that the last segment is checked too. "a/../b" is refused at
    // its second segment, while "a..b" passes as an ordinary name.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    if (relative.find('\0') != std::string::npos) {
        return false;
    }
    hostPath = pal::io::DeviceRoot::GetResourceDir() + "/" + folder + "/" + relative;
    return true;
}

pal::graphics::Bitmap* ResourceImages::LoadN(const pal::base::String& path, pal::graphics::BitmapPixelFormat format)
{
    std::string hostPath;
    if (!ResolvePath("images", path, hostPath)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    const QString file = QString::fromStdString(hostPath);
    if (!QFileInfo(file).isFile()) {
        SetLastResult(E_FILE_NOT_FOUND);
        return nullptr;
    }
    QImage image;
    try {
        image.load(file);  // the format is taken from the content
    } catch (...) {
        // An exception is turned into the null image, so it ends in E_PARSING_FAILED like
        // undecodable content.
        image = QImage();
    }
    if (image.isNull()) {
        SetLastResult(E_PARSING_FAILED);
        return nullptr;
    }
    auto* bitmap = new pal::graphics::Bitmap();
    result r = pal::graphics::internal::ConstructFromImage(*bitmap, image, format);
    if (r != E_SUCCESS) {
        // The bitmap belongs to this method until it is returned.
        delete bitmap;
        SetLastResult(r);
        return nullptr;
    }
    pal::base::String name = path;
    // "icon.png" and "/icon.png" both give the name "/icon.png".
    if (!name.StartsWith("/", 0)) {
        name.Insert(pal::base::String("/"), 0);
    }
    pal::graphics::internal::BitmapAccess::SetName(*bitmap, name);
    SetLastResult(E_SUCCESS);
    return bitmap;
}

}  // namespace pal::ui::detail
