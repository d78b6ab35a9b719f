// What the window tells the user about the photos: the status-bar text of the photo on show
// and the notice drawn in the photo's place when there is no photo to show.
#pragma once

#include <string>

// The folder as the user reads it: photoDirectory, or the start-up folder for an empty one
// (the listing is relative to it), without the closing "/" unless it is the root.
std::string ShownFolder(const std::string& photoDirectory, const std::string& startDirectory);

// "alpine-lake.jpg, 3 of 120" for the name at index (from 0) of count names, followed by
// "alpine-lake.jpg is damaged or incomplete." when only part of the photo could be read; with
// no names, "No photos in <folder>".
std::string PhotoStatusText(const std::string& name, int index, int count,
                            const std::string& folder, bool incomplete = false);

// The notice in the photo's place: none while a photo is on show; with no names, that the
// folder has none and how to pick another; else that the name could not be read, and why when
// the reader said ("broken.png could not be read: not a photo.").
std::string PhotoNotice(bool photoShown, const std::string& name, int count,
                        const std::string& folder, const std::string& reason = {});
