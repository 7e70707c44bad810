# Sourced by the scripts: `require TOOL ...` stops the calling script before it starts its work
# when a tool it runs is missing, naming each missing tool and the Debian package that has it.
# tool_package below is the one list of what the scripts and the tests run, besides the
# compilers' libraries and what every Debian has (coreutils, util-linux, tar, dpkg, apt);
# scripts/setup installs these packages and checks the whole list once it is done.

# The Debian 12 package of a tool; empty for a tool not in the list.
tool_package() {
  case $1 in
    cmake | ctest | cpack) echo cmake ;;
    ninja) echo ninja-build ;;
    c++ | g++ | gcc) echo build-essential ;;
    pkg-config) echo pkg-config ;;
    git) echo git ;;
    file) echo file ;;                      # CPack's shared library dependencies
    dpkg-shlibdeps) echo dpkg-dev ;;
    objdump | strip) echo binutils ;;
    Xvfb) echo xvfb ;;
    xdotool) echo xdotool ;;
    xprop) echo x11-utils ;;
    import | convert) echo imagemagick ;;
    python3) echo python3 ;;
    gnuplot) echo gnuplot-nox ;;
    desktop-file-validate) echo desktop-file-utils ;;
    appstreamcli) echo appstream ;;
    debootstrap) echo debootstrap ;;
    wget) echo wget ;;                      # debootstrap's downloads
    clang | clang++) echo clang ;;
    clang-format) echo clang-format ;;
    clang-runtimes) echo libclang-rt-14-dev ;;
    stress-ng) echo stress-ng ;;
    zstd) echo zstd ;;                      # the chunk fuzz target's seeds
    unshare | setpriv | runuser | findmnt) echo util-linux ;;
    mount) echo mount ;;
    chroot | stdbuf | mktemp | mkfifo | nproc) echo coreutils ;;
    dpkg-deb | dpkg-query) echo dpkg ;;
    apt-get) echo apt ;;
    awk) echo mawk ;;
    sudo) echo sudo ;;
    *) echo "" ;;
  esac
}

# Whether a tool can be run here. clang-runtimes: clang's libFuzzer and sanitizer libraries,
# which clang itself does not depend on.
tool_present() {
  case $1 in
    clang-runtimes)
      command -v clang >/dev/null 2>&1 || return 1
      dir="$(clang -print-resource-dir)/lib/linux"
      [ -f "$dir/libclang_rt.fuzzer-$(uname -m).a" ] && [ -f "$dir/libclang_rt.asan-$(uname -m).a" ] ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

require() {
  missing_tools=""
  missing_packages=""
  for tool in "$@"; do
    tool_present "$tool" && continue
    package=$(tool_package "$tool")
    echo "${0##*/}: needs \`$tool\`, which is missing (Debian package: ${package:-unknown})" >&2
    missing_tools="$missing_tools $tool"
    case " $missing_packages " in *" ${package:-?} "*) ;; *) missing_packages="$missing_packages ${package:-?}" ;; esac
  done
  if [ -n "$missing_tools" ]; then
    echo "${0##*/}: install them with scripts/setup --test, or: apt-get install$missing_packages" >&2
    exit 1
  fi
}
