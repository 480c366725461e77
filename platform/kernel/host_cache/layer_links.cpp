// The symbolic links the layer made itself in this run, which the file
// services never go through (see folder_index.h).
#include <string>
#include <unordered_set>

#include "platform/kernel/host_cache/folder_index.h"

namespace {

std::unordered_set<std::string> layerLinks;

}  // namespace

void NoteLayerLink(const std::string& host) { layerLinks.insert(host); }

bool IsLayerLink(const std::string& host) { return !layerLinks.empty() && layerLinks.count(host) != 0; }

void ForgetLayerLinks() { layerLinks.clear(); }
