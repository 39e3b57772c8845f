# The providers' DEB, built by cpack from this build, installed with dpkg into
# the simulated host while the object manager runs: the classes answer
# through wbemcli with no step of registration, and removing the package
# leaves the manager as it was. dpkg's database lies in the run's private
# /var, the package's files in the simulated host's /usr.

PACKAGE=samba-cim-providers
PACKAGE_PROVIDER_DIR=/usr/lib/x86_64-linux-gnu/cmpi
RPM_PROVIDER_DIR=/usr/lib64/cmpi
REGISTRATION_CONF=/etc/samba_cim_providers/registration.conf

# cpack (dpkg-shlibdeps), dpkg and rpm need the machine's own package tools,
# not the simulated host's fakes; the providers' queries keep their answers.
real_package_tools() {
  use_real_command dpkg-query
  use_real_command rpm
}

# What the package says when it registers and when it takes that back: the
# managers here do not search the package's provider directory, so the
# plug-ins are linked into theirs.
case $E2E_CIMOM in
  sfcb)
    REGISTERED=("registered with sfcb (/opt/sfcb)" "linked the plug-ins into /opt/sfcb/lib/cmpi"
                "restarted sfcbd with $SFCB_AUTH_CFG to load the change")
    UNREGISTERED="unregistered from sfcb (/opt/sfcb)" ;;
  pegasus)
    REGISTERED=("registered with OpenPegasus: classes in root/cimv2, providers in root/PG_InterOp"
                "linked the plug-ins into /opt/pegasus/providers")
    UNREGISTERED="unregistered from OpenPegasus" ;;
esac

# The providers' DEB of the build under test, made once per run.
providers_deb() {
  local dir=$E2E_SCRATCH/packages
  if [ ! -e "$dir/made" ]; then
    mkdir -p "$dir"
    cpack -G DEB -B "$dir" --config "$E2E_BUILD/CPackConfig.cmake" >"$dir/cpack.log" 2>&1 ||
      { cat "$dir/cpack.log"; return 1; }
    touch "$dir/made"
  fi
  ls "$dir/${PACKAGE}_"*_amd64.deb
}

# The providers' RPM of the build under test, made once per run.
providers_rpm() {
  local dir=$E2E_SCRATCH/packages-rpm
  if [ ! -e "$dir/made" ]; then
    mkdir -p "$dir"
    cpack -G RPM -B "$dir" --config "$E2E_BUILD/CPackConfig.cmake" >"$dir/cpack.log" 2>&1 ||
      { cat "$dir/cpack.log"; return 1; }
    touch "$dir/made"
  fi
  ls "$dir/${PACKAGE}-"[0-9]*.x86_64.rpm
}

# What registering changes in sfcb: its staging area and provider
# registrations (byte for byte), its class repository (file names and sizes:
# sfcbrepos writes other bytes on every run) and the classes it serves, its
# library directories (types, link targets, contents) and its configurations.
sfcb_state() {
  (
    cd /opt/sfcb || exit 1
    local repository=var/lib/sfcb/registration/repository
    local paths=(var/lib/sfcb/stage var/lib/sfcb/registration/providerRegister "$repository" lib etc)
    find "${paths[@]}" ! -type f -printf '%y %m %p %l\n' | LC_ALL=C sort
    find "${paths[@]}" -type f -printf '%m %s %p\n' | LC_ALL=C sort
    find "${paths[@]}" -type f ! -path "$repository/*" -exec md5sum {} + | LC_ALL=C sort
  )
  wbem ecn "$GRANTED" | LC_ALL=C sort
}

# What registering changes in OpenPegasus: the classes of its repository by
# name, in the classes' namespace and in the interop namespace, the provider
# registrations there, and its provider directory (types, link targets, sizes).
pegasus_state() {
  local url=http://$GRANTED_USER:$GRANTED_PASSWORD@localhost:$CIMOM_PORT
  wbem ecn "$url/$CLASS_NS" | LC_ALL=C sort
  wbem ecn "$url/$REGISTRATION_NS" | LC_ALL=C sort
  local class
  for class in PG_ProviderModule PG_Provider PG_ProviderCapabilities; do
    wbem ein "$url/$REGISTRATION_NS:$class" | LC_ALL=C sort
  done
  (cd /opt/pegasus/providers && find . -printf '%y %m %s %p %l\n' | LC_ALL=C sort)
}

# Waits until the manager (sfcb restarting) answers for VLX_SambaFileShare, or
# refuses the class as unknown.
wait_until_the_manager() {      # answers|forgets
  local second
  for second in $(seq 60); do
    run wbem ein "$GRANTED:VLX_SambaFileShare"
    [ "$1" = answers ] && [ "$STATUS" = 0 ] && return 0
    [ "$1" = forgets ] && [[ $ERR == *CIM_ERR_INVALID_CLASS* ]] && return 0
    sleep 1
  done
  fail_with_output "$CIMOM_TITLE still does not $1 VLX_SambaFileShare after 60 s"
}

# The run deployed the project by hand; the test takes that out first and
# puts it back (and takes the package out) whatever its outcome.
undeploy_by_hand() {
  cimom_undeploy >/dev/null || fail "undeploying failed"
  restart_cimom
}
back_to_the_deployment_by_hand() {
  ! dpkg -s "$PACKAGE" >/dev/null 2>&1 || dpkg -r "$PACKAGE" >/dev/null 2>&1
  deploy_as_readme_says >/dev/null || echo "    the deployment by hand could not be put back"
  restart_cimom
}

test_the_deb_registers_itself_and_its_removal_leaves_the_manager_as_it_was() {
  local deb
  real_package_tools
  deb=$(providers_deb) || fail "cpack could not make the DEB"
  trap back_to_the_deployment_by_hand EXIT
  undeploy_by_hand
  wait_until_the_manager forgets
  "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-before"
  grep -q 'CIM_ManagedElement$' "$E2E_SCRATCH/state-before" || fail "$CIMOM_TITLE lists no classes"

  expect_ok dpkg -i "$deb"
  expect_out_contains "${REGISTERED[@]}"
  wait_until_the_manager answers
  expect_out_contains 'VLX_SambaFileShare.InstanceID="Samba:projects"' \
    'VLX_SambaFileShare.InstanceID="Samba:music"'
  expect_ok wbem ei "$GRANTED:VLX_SambaFileExportService"
  expect_out_contains 'Name="sambaservice"'
  expect_ok wbem ain "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:projects\""
  expect_out_contains 'VLX_SambaFileExportService'
  # The plug-ins that answer are the package's.
  grep -qs "$PACKAGE_PROVIDER_DIR/libtallowen.so" /proc/[0-9]*/maps ||
    fail "no process of $CIMOM_TITLE has the package's libtallowen loaded"

  # Installed again (as an upgrade would be), it is registered once more.
  expect_ok dpkg -i "$deb"
  expect_out_contains "${REGISTERED[0]}"
  wait_until_the_manager answers

  expect_ok dpkg -r "$PACKAGE"
  expect_out_contains "$UNREGISTERED"
  wait_until_the_manager forgets
  "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-after"
  diff "$E2E_SCRATCH/state-before" "$E2E_SCRATCH/state-after" >"$E2E_SCRATCH/state-diff" ||
    fail "$CIMOM_TITLE is not as it was before the package:
$(cat "$E2E_SCRATCH/state-diff")"
  [ ! -e "$PACKAGE_PROVIDER_DIR/libtallowen.so" ] && [ ! -e /var/lib/samba_cim_providers ] ||
    fail "the package left files behind"
}

test_without_an_object_manager_the_deb_installs_and_says_so_in_one_line() {
  local deb
  real_package_tools
  deb=$(providers_deb) || fail "cpack could not make the DEB"
  trap '! dpkg -s "$PACKAGE" >/dev/null 2>&1 || dpkg -r "$PACKAGE" >/dev/null 2>&1' EXIT
  "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-before"
  # The managers' tools are not on the PATH of the package manager.
  expect_ok env PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg -i "$deb"
  [ "$(grep -c '^samba-cim-providers:' <<<"$OUT")" = 1 ] || fail_with_output "expected one line of the package"
  expect_out_contains "samba-cim-providers: no CIM object manager (sfcb or OpenPegasus) found; nothing registered"
  expect_ok env PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg -r "$PACKAGE"
  "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-after"
  diff "$E2E_SCRATCH/state-before" "$E2E_SCRATCH/state-after" || fail "$CIMOM_TITLE changed"
}

# rpm runs the package's scriptlets with a PATH of its own, which lacks the
# bin directory of the suite's manager (under /opt). A plain `rpm -i` finds
# the manager once its prefix is named in the registration's configuration
# file, or through links to its tools in a standard place; removing the
# package leaves the manager as it was. (Debian's rpm installs only with
# --force-debian, and this host's rpm database holds none of the libraries
# the package needs.)
case $E2E_CIMOM in
  sfcb) MANAGER_TOOLS=(sfcbstage sfcbrepos) ;;
  pegasus) MANAGER_TOOLS=(cimmof cimconfig cimcli cimprovider) ;;
esac
rpm_install() { expect_ok rpm -i --nodeps --force-debian "$1"; }
remove_registration_hints() {
  local tool
  rm -f "$REGISTRATION_CONF"
  for tool in "${MANAGER_TOOLS[@]}"; do rm -f "/usr/local/bin/$tool"; done
}
back_to_the_deployment_without_the_rpm() {
  rpm -q "$PACKAGE" >/dev/null 2>&1 && rpm -e "$PACKAGE" >/dev/null 2>&1
  remove_registration_hints
  deploy_as_readme_says >/dev/null || echo "    the deployment by hand could not be put back"
  restart_cimom
}

test_a_plain_rpm_install_finds_the_manager_under_its_own_prefix() {
  local rpm how tool
  real_package_tools
  rpm=$(providers_rpm) || fail "cpack could not make the RPM"
  trap back_to_the_deployment_without_the_rpm EXIT
  undeploy_by_hand
  wait_until_the_manager forgets
  "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-before"

  # Nothing tells the scriptlet where the manager is.
  rpm_install "$rpm"
  expect_out_contains "no CIM object manager (sfcb or OpenPegasus) found; nothing registered"
  expect_ok rpm -e "$PACKAGE"

  for how in configured linked; do
    remove_registration_hints
    case $how in
      configured)  # as the README says; it names sfcb's prefix
        expect_ok eval "$(readme_block "registration configuration")"
        grep -qx 'prefix = /opt/sfcb' "$REGISTRATION_CONF" || fail "the README's file names no /opt/sfcb"
        sed -i "s|^prefix = /opt/sfcb\$|prefix = $CIMOM_PREFIX|" "$REGISTRATION_CONF" ;;
      linked)
        mkdir -p /usr/local/bin
        for tool in "${MANAGER_TOOLS[@]}"; do ln -s "$CIMOM_PREFIX/bin/$tool" /usr/local/bin/; done ;;
    esac
    rpm_install "$rpm"
    expect_out_contains "${REGISTERED[@]}"
    wait_until_the_manager answers
    expect_out_contains 'VLX_SambaFileShare.InstanceID="Samba:projects"'
    grep -qs "$RPM_PROVIDER_DIR/libtallowen.so" /proc/[0-9]*/maps ||
      fail "$CIMOM_TITLE found $how: no process of it has the RPM's libtallowen loaded"

    expect_ok rpm -e "$PACKAGE"
    expect_out_contains "$UNREGISTERED"
    wait_until_the_manager forgets
    "${E2E_CIMOM}_state" >"$E2E_SCRATCH/state-after"
    diff "$E2E_SCRATCH/state-before" "$E2E_SCRATCH/state-after" >"$E2E_SCRATCH/state-diff" ||
      fail "$CIMOM_TITLE found $how is not as it was before the RPM:
$(cat "$E2E_SCRATCH/state-diff")"
    [ ! -e "$RPM_PROVIDER_DIR/libtallowen.so" ] && [ ! -e /var/lib/samba_cim_providers ] ||
      fail "the RPM left files behind"
  done
}
