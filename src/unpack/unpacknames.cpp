#include "unpack/unpacknames.h"

#include "base/paths.h"

#include <filesystem>

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

namespace {

constexpr char16_t UnpackedSuffix[] = u"_unpacked.guide";

// `name` without `ending` when it ends so, letter case aside.
TextView withoutEndingIgnoringCase(TextView name, TextView ending)
{
    if (name.size() < ending.size() || convert::toLower(name.substr(name.size() - ending.size())) != ending)
        return name;
    return name.substr(0, name.size() - ending.size());
}

} // namespace

bool namesSameFile(TextView a, TextView b)
{
    if (a == b)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(convert::toPath(a), convert::toPath(b), error) && !error;
}

Text powerPackerWorkCopyPath(TextView workFolder, TextView guidePath)
{
    return convert::withTrailingSlash(workFolder) + Text(convert::filePart(guidePath));
}

Text powerPackerToolOutputPath(TextView workFolder, TextView guidePath)
{
    return convert::withTrailingSlash(workFolder) + convert::toLower(convert::filePart(guidePath))
        + u".unpacked";
}

bool isPowerPackerName(TextView guidePath)
{
    return convert::contains(convert::toLower(convert::filePart(guidePath)), u".pp");
}

Text powerPackerUnpackedPath(TextView guidePath)
{
    const TextView folder = convert::folderPart(guidePath);
    const TextView fileName = convert::filePart(guidePath);
    if (isPowerPackerName(guidePath)) {
        const TextView name
            = withoutEndingIgnoringCase(withoutEndingIgnoringCase(fileName, u".pp"), u".guide");
        return Text(folder) + Text(name) + UnpackedSuffix;
    }
    Text name = convert::toLower(fileName);
    convert::replaceAll(name, u".guide", UnpackedSuffix);
    return Text(folder) + name;
}

Text xpkUnpackedName(TextView fileName)
{
    Text name = convert::toLower(convert::removeAll(fileName, u".xpk"));
    name = convert::toLower(convert::removeAll(name, u".guide"));
    return name + UnpackedSuffix;
}

Text xpkUnpackedPath(TextView guidePath)
{
    return Text(convert::folderPart(guidePath)) + xpkUnpackedName(convert::filePart(guidePath));
}

Text distinctFromPackedFile(TextView candidate, TextView packedPath)
{
    if (!namesSameFile(candidate, packedPath))
        return Text(candidate);
    return Text(candidate) + UnpackedSuffix;
}

} // namespace tessarine::unpack
