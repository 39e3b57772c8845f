#!/bin/sh
# cpack makes the RPM and the DEB set from the install rules: each package
# holds exactly what `cmake --install` of its components puts into its
# family's library directory, names its versions and dependencies, and the
# providers package runs the registration helper on install and removal and
# survives the helper failing.
#
#   check_packages.sh BUILD_DIR SCRATCH_DIR
#
# The maintainer scripts run in a private mount namespace in which an empty
# file system lies over /usr/share, holding only a recording stand-in of the
# helper (and SCRATCH_DIR, should it lie there); rpm gets a home directory of
# its own in SCRATCH_DIR.
set -eu

if [ "${IN_PRIVATE_NAMESPACE:-}" != 1 ]; then
  exec env IN_PRIVATE_NAMESPACE=1 unshare --mount --propagation private sh "$0" "$@"
fi
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
OUT=$2
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
# rpm keeps its database under the home directory on Debian; an empty home
# in OUT keeps the machine's own untouched.
export HOME="$OUT/home"
mkdir "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -B "$OUT" --config "$BUILD/CPackConfig.cmake" >"$OUT/cpack.log" 2>&1 ||
  { cat "$OUT/cpack.log"; fail "cpack failed"; }
! grep -i 'warning' "$OUT/cpack.log" || fail "cpack warned"

VERSION=1.0.0-1
DEB_LIBDIR=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
RPM_LIBDIR=lib64
HELPER=/usr/share/samba_cim_providers/cim-registration

rpm_file() { echo "$OUT/$1-$VERSION.x86_64.rpm"; }
deb_file() { echo "$OUT/$1_${VERSION}_amd64.deb"; }

# Files and links of a package (no directories), one absolute path a line.
rpm_files() { rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$(rpm_file "$1")" | grep -v '^d' | cut -d' ' -f2 | sort; }
deb_files() { dpkg-deb -c "$(deb_file "$1")" | grep -v '^d' | awk '{ print $6 }' | sed 's|^\.||' | sort; }

# What `cmake --install` puts under /usr for these components, with the
# family's library directory and development package name.
installed_files() { # LIBDIR DEVELOPMENT_PACKAGE COMPONENT...
  libdir=$1 development_package=$2
  shift 2
  stage=$OUT/stage
  rm -rf "$stage"
  for component in "$@"; do
    SAMBA_CIM_PACKAGE_LIBDIR=$libdir SAMBA_CIM_DEVELOPMENT_PACKAGE=$development_package \
      cmake --install "$BUILD" --prefix "$stage/usr" \
      --component "$component" >/dev/null || fail "cmake --install --component $component failed"
  done
  (cd "$stage" && find . ! -type d | sed 's|^\.||' | sort)
}

# --- each package holds exactly its components as installed
while read -r rpm_name deb_name components; do
  for family in rpm deb; do
    if [ $family = rpm ]; then
      name=$rpm_name libdir=$RPM_LIBDIR development=samba-cim-providers-devel
    else
      name=$deb_name libdir=$DEB_LIBDIR development=samba-cim-providers-dev
    fi
    # shellcheck disable=SC2086 # the components are words
    installed_files "$libdir" "$development" $components >"$OUT/expected"
    ${family}_files "$name" >"$OUT/packaged"
    [ -s "$OUT/expected" ] || fail "nothing installed for $components"
    diff "$OUT/expected" "$OUT/packaged" || fail "$name ($family) differs from the install of $components"
  done
done <<EOF
samba-cim-providers samba-cim-providers providers schema cli
samba-cim-providers-devel samba-cim-providers-dev development
samba-cim-account-stand-in samba-cim-account-stand-in account-stand-in
EOF

# --- where each family expects the files
while read -r family name path; do
  ${family}_files "$name" | grep -qx "$path" || fail "$name ($family) lacks $path"
done <<EOF
rpm samba-cim-providers /usr/$RPM_LIBDIR/cmpi/libtallowen.so
rpm samba-cim-providers /usr/$RPM_LIBDIR/cmpi/libvantrel.so.1
rpm samba-cim-providers /usr/$RPM_LIBDIR/cmpi/libcmpiCppImpl.so.1
rpm samba-cim-providers /usr/share/samba_cim_providers/VLX_SambaProviders.reg
rpm samba-cim-providers $HELPER
rpm samba-cim-providers /usr/bin/cmpicli
rpm samba-cim-providers-devel /usr/include/cmpi/cmpift.h
rpm samba-cim-providers-devel /usr/include/cmpi++/Cmpi.h
rpm samba-cim-providers-devel /usr/$RPM_LIBDIR/cmpi/libcmpiCppImpl.so
rpm samba-cim-providers-devel /usr/share/doc/samba-cim-providers-devel/copyright
rpm samba-cim-account-stand-in /usr/lib64/libzeb_misc.so
deb samba-cim-providers /usr/$DEB_LIBDIR/cmpi/libtallowen.so
deb samba-cim-providers /usr/$DEB_LIBDIR/cmpi/libvantrel.so.1
deb samba-cim-providers /usr/$DEB_LIBDIR/cmpi/libcmpiCppImpl.so.1
deb samba-cim-providers /usr/share/samba_cim_providers/VLX_SambaProviders_Registration.mof
deb samba-cim-providers /usr/share/doc/samba-cim-providers/copyright
deb samba-cim-providers $HELPER
deb samba-cim-providers-dev /usr/include/cmpi/cmpimacs.h
deb samba-cim-providers-dev /usr/include/cmpi++/CmpiStatus.h
deb samba-cim-providers-dev /usr/$DEB_LIBDIR/cmpi/libcmpiCppImpl.so
deb samba-cim-providers-dev /usr/share/doc/samba-cim-providers-dev/copyright
deb samba-cim-account-stand-in /usr/lib64/libzeb_misc.so
EOF
for name in samba-cim-providers samba-cim-providers-devel samba-cim-account-stand-in; do
  ! rpm_files "$name" | grep -q "^/usr/lib/" || fail "$name (rpm) uses /usr/lib: $(rpm_files "$name" | grep "^/usr/lib/")"
done
for name in samba-cim-providers samba-cim-providers-dev; do
  ! deb_files "$name" | grep -q "^/usr/lib64/" || fail "$name (deb) uses /usr/lib64"
done

# --- versions, licence, dependencies
rpm_field() { rpm -qp --qf "$2" "$(rpm_file "$1")"; }
[ "$(rpm_field samba-cim-providers '%{VERSION}-%{RELEASE} %{LICENSE}')" = "$VERSION EPL-1.0" ] ||
  fail "the RPM's version or licence: $(rpm_field samba-cim-providers '%{VERSION}-%{RELEASE} %{LICENSE}')"
rpm -qpR "$(rpm_file samba-cim-providers-devel)" | grep -qx "samba-cim-providers = $VERSION" ||
  fail "the devel RPM does not require its providers package"
rpm -qp --conflicts "$(rpm_file samba-cim-providers-devel)" | grep -qx sblim-cmpi-devel ||
  fail "the devel RPM does not conflict with the other owner of include/cmpi/"
rpm -qpR "$(rpm_file samba-cim-providers)" | grep -q '^libstdc++.so.6' ||
  fail "the providers RPM does not require the C++ run-time"
! rpm -qpR "$(rpm_file samba-cim-providers)" | grep -q libcmpiCppImpl ||
  fail "the providers RPM requires a libcmpiCppImpl from elsewhere"
! rpm -qp --provides "$(rpm_file samba-cim-providers)" | grep -q '\.so' ||
  fail "the providers RPM offers its private libraries to other packages"
for name in samba-cim-providers samba-cim-providers-devel samba-cim-account-stand-in; do
  [ -n "$(rpm_field "$name" '%{SUMMARY}')" ] && [ -n "$(rpm_field "$name" '%{DESCRIPTION}')" ] ||
    fail "$name (rpm) has no summary or description"
done

deb_field() { dpkg-deb -f "$(deb_file "$1")" "$2"; }
[ "$(deb_field samba-cim-providers Version)" = "$VERSION" ] || fail "the DEB's version"
case $(deb_field samba-cim-providers Depends) in
  *libc6*libstdc++6*) ;;
  *) fail "the providers DEB depends on: $(deb_field samba-cim-providers Depends)" ;;
esac
[ "$(deb_field samba-cim-providers-dev Depends)" = "samba-cim-providers (= $VERSION)" ] ||
  fail "the dev DEB depends on: $(deb_field samba-cim-providers-dev Depends)"
for name in samba-cim-providers samba-cim-providers-dev samba-cim-account-stand-in; do
  [ "$(deb_field "$name" Description | wc -l)" -ge 2 ] || fail "$name (deb) has no long description"
done

# --- maintainer scripts: which packages have them
[ -z "$(rpm -qp --scripts "$(rpm_file samba-cim-providers-devel)" "$(rpm_file samba-cim-account-stand-in)")" ] ||
  fail "the devel or stand-in RPM has scripts"
for name in samba-cim-providers-dev samba-cim-account-stand-in; do
  ! dpkg-deb --ctrl-tarfile "$(deb_file "$name")" | tar t | grep -Eq 'inst|rm' || fail "$name has maintainer scripts"
done
mkdir "$OUT/deb-control"
dpkg-deb -e "$(deb_file samba-cim-providers)" "$OUT/deb-control"
for script in postinst prerm; do
  [ -x "$OUT/deb-control/$script" ] || fail "the DEB's $script is missing or not executable"
done
rpm_field samba-cim-providers '%{POSTIN}' >"$OUT/rpm-post"
rpm_field samba-cim-providers '%{PREUN}' >"$OUT/rpm-preun"

# --- maintainer scripts: what they call in every situation of a package
# transaction, and that a failing helper never fails the transaction. The
# helper here records its arguments and fails.
"$SOURCE/scripts/hide-directory.sh" /usr/share 0755 scratch "$OUT" || fail "cannot lay the empty /usr/share"
mkdir -p "$(dirname "$HELPER")"
cat >"$HELPER" <<EOF
#!/bin/sh
echo "\$*" >>"$OUT/helper-calls"
exit 1
EOF
chmod +x "$HELPER"
while IFS='|' read -r script args expected; do
  rm -f "$OUT/helper-calls"
  # shellcheck disable=SC2086 # the arguments are words
  sh "$OUT/$script" $args >/dev/null 2>&1 || fail "$script $args failed the transaction"
  calls=$(cat "$OUT/helper-calls" 2>/dev/null || true)
  [ "$calls" = "$expected" ] || fail "$script $args called the helper with '$calls', expected '$expected'"
done <<EOF
deb-control/postinst|configure|register /usr/$DEB_LIBDIR/cmpi
deb-control/postinst|configure 1.0.0-0|register /usr/$DEB_LIBDIR/cmpi
deb-control/postinst|abort-upgrade 1.0.0-1|
deb-control/prerm|remove|unregister
deb-control/prerm|upgrade 1.0.0-2|
deb-control/prerm|failed-upgrade 1.0.0-2|
rpm-post|1|register /usr/$RPM_LIBDIR/cmpi
rpm-post|2|register /usr/$RPM_LIBDIR/cmpi
rpm-preun|0|unregister
rpm-preun|1|
EOF

echo "packages: all checks passed"
