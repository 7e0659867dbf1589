# Puts the regions of a fixture (session-regions.xml) into a session file Ardour saved:
#   awk -f add-regions.awk session-regions.xml saved.ardour > session.ardour
# The fixture's <Sources>, <Regions> and <Locations> replace the session's empty ones;
# each <Playlist name="X"> block fills the session's empty playlist named X.

function element_name(line, name) {
    name = line
    sub(/^ *<\/?/, "", name)
    sub(/[ \/>].*/, "", name)
    return name
}

# The fixture, first file: one text per block.
FNR == NR {
    if ($0 ~ /^<Playlist name="/) {
        block = $0
        sub(/^<Playlist name="/, "", block)
        sub(/".*/, "", block)
        block = "playlist " block
        next
    }
    if ($0 ~ /^<\/Playlist>/) {
        block = ""
        next
    }
    if ($0 ~ /^<(Sources|Regions|Locations)>/)
        block = element_name($0)
    if (block != "")
        text[block] = text[block] $0 "\n"
    if ($0 ~ /^<\/(Sources|Regions|Locations)>/)
        block = ""
    next
}

/^ *<(Sources|Regions|Locations)\/>/ && (element_name($0) in text) {
    printf "%s", text[element_name($0)]
    used[element_name($0)] = 1
    next
}

/^ *<Playlist .*\/>$/ {
    name = $0
    sub(/.* name="/, "", name)
    sub(/".*/, "", name)
    if (("playlist " name) in text) {
        line = $0
        sub(/\/>$/, ">", line)
        print line
        printf "%s", text["playlist " name]
        print "    </Playlist>"
        used["playlist " name] = 1
        next
    }
}

{ print }

END {
    for (block in text)
        if (!(block in used)) {
            print "add-regions.awk: the session has no empty place for " block > "/dev/stderr"
            exit 1
        }
}
