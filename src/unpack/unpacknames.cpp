#include "unpacknames.h"

#include "paths.h"

#include <algorithm>
#include <filesystem>

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

namespace {

constexpr char16_t UnpackedSuffix[] = u"_unpacked.guide";
// The length of ".guide.pp", the ending the ".pp" rule was made for.
constexpr std::size_t PowerPackerEndingLength = 9;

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
        const std::size_t cut = std::min(PowerPackerEndingLength, fileName.size());
        return Text(folder) + Text(fileName.substr(0, fileName.size() - cut)) + UnpackedSuffix;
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
