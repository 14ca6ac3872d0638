# Writes the winget manifest for the files just built: cmake -D... -P WingetManifest.cmake, with
# TEMPLATES (the folder of the .yaml.in files), OUTPUT (the manifest's folder), ZIP and MSI (the
# built files) and the values the templates name. The SHA-256 are taken of the files themselves,
# so the manifest cannot name another build's.
file(SHA256 "${ZIP}" ZIP_SHA256)
file(SHA256 "${MSI}" MSI_SHA256)
string(TOUPPER "${ZIP_SHA256}" ZIP_SHA256)
string(TOUPPER "${MSI_SHA256}" MSI_SHA256)
get_filename_component(ZIP_NAME "${ZIP}" NAME)
get_filename_component(MSI_NAME "${MSI}" NAME)
file(REMOVE_RECURSE "${OUTPUT}")
file(GLOB templates "${TEMPLATES}/*.yaml.in")
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  string(REPLACE "Tintscope.Tintscope" "${WINGET_ID}" name "${name}")
  configure_file("${template}" "${OUTPUT}/${name}" @ONLY)
endforeach()
