#!/usr/bin/env bash
# Builds the Debian package, installs it with apt into a fresh minimal Debian 12 system made by
# debootstrap, and starts the editor from there on a virtual X display with a window manager.
# Saves a screenshot of the desktop as build/try-package/desktop.png. Needs root (chroot).
#   scripts/try-package.sh [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
screenshot=$(realpath -m "${1:-build/try-package/desktop.png}")

scripts/install-deps.sh debootstrap xvfb xauth x11-utils openbox imagemagick
package=$(scripts/build-package.sh | tail -n 1)
echo "built $package"
work=$here/build/try-package
mkdir -p "$work"

root=$work/debian12
cleanup() {
    for mount in "$root/tmp/.X11-unix" "$root/dev/pts" "$root/dev" "$root/proc"; do
        mountpoint -q "$mount" && umount "$mount"
    done
    return 0
}
trap cleanup EXIT
rm -rf "$root"
echo "making a fresh Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > "$work/debootstrap.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"

echo "installing $(basename "$package") with apt"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$package")" \
    > "$work/apt.log"
chroot "$root" dpkg -s pemra-editor-znakov | grep -E '^(Status|Version|Depends):'

# The X display and the window manager run outside; the new system holds only the package
# and what it depends on.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
export root screenshot
xvfb-run -a -s "-ac -screen 0 1024x600x24" bash -c '
    set -euo pipefail
    openbox & sleep 1
    # As a menu starts it: the entry'"'"'s command without its file field (%f).
    command=$(sed -n "s/^Exec=//p" "$root/usr/share/applications/sk.pemra.EditorZnakov.desktop" | sed "s/ %[fFuU]//g")
    chroot "$root" env DISPLAY="$DISPLAY" HOME=/root $command &
    editor=$!
    for _ in $(seq 50); do
        xwininfo -root -tree | grep -q "\"Pemra Editor Znakov\"" && break
        sleep 0.2
    done
    xwininfo -root -tree | grep "\"Pemra Editor Znakov\""
    sleep 1
    import -window root "$screenshot"
    kill "$editor"
'
echo "the editor started from the package; screenshot: $screenshot"
