#!/usr/bin/env bash
# Fetches the Poppins fonts (SIL Open Font License) that the build embeds, from the npm
# registry, into the git-ignored .deps/ folder. Safe to run again: it does nothing when the
# three fonts are already there.
set -euo pipefail
cd "$(dirname "$0")/.."

package="@expo-google-fonts/poppins"
version="0.4.1"
fonts_dir=".deps/fonts"

# npm file -> name the build embeds it under (the resource names follow these file names)
declare -A fonts=(
    ["400Regular/Poppins_400Regular.ttf"]="Poppins-Regular.ttf"
    ["500Medium/Poppins_500Medium.ttf"]="Poppins-Medium.ttf"
    ["700Bold/Poppins_700Bold.ttf"]="Poppins-Bold.ttf"
)

all_present=1
for target in "${fonts[@]}"; do
    [ -s "$fonts_dir/$target" ] || all_present=0
done
[ "$all_present" -eq 1 ] && exit 0

work=".deps/npm-poppins"
mkdir -p "$work" "$fonts_dir"
tarball=$(cd "$work" && npm pack --silent "$package@$version" | tail -n 1)
rm -rf "$work/package"
tar -xzf "$work/$tarball" -C "$work"

for source in "${!fonts[@]}"; do
    cp "$work/package/$source" "$fonts_dir/${fonts[$source]}.tmp"
    mv "$fonts_dir/${fonts[$source]}.tmp" "$fonts_dir/${fonts[$source]}"
done

# The fonts' own licence (SIL Open Font License) travels with them.
if [ -f "$work/package/LICENSE_FONT" ]; then
    cp "$work/package/LICENSE_FONT" "$fonts_dir/OFL.txt"
fi

rm -rf "$work"
echo "Fonts ready in $fonts_dir"
