# A large Samba server through the manager's default configuration: the
# shares, their settings and the service's associated shares of an smb.conf of
# 10,000 shares all answer, without a chunking client.

SHARES=10000

lay_many_shares() {
  awk -v n="$SHARES" 'BEGIN {
    print "[global]\n\tworkgroup = SALES"
    for (i = 1; i <= n; i++) {
      printf "[share%06d]\n\tpath = /srv/share%06d\n\tcomment = Share %d\n", i, i, i
      printf "\tread only = %s\n\tinherit acls = yes\n", (i % 2 ? "no" : "yes")
    }
  }' | lay_smb_conf
}

test_ten_thousand_shares_enumerate_with_the_default_configuration() {
  lay_many_shares
  local request
  while IFS='|' read -r request; do
    # shellcheck disable=SC2086
    expect_ok wbem $request
    expect_out_objects "$SHARES"
    expect_out_contains 'InstanceID="Samba:share000001"' "InstanceID=\"Samba:share0$SHARES\""
  done <<REQUESTS
ei $GRANTED:VLX_SambaFileShare
ei $GRANTED:VLX_SambaExportedFileShareSetting
ai -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE
REQUESTS
  expect_out_contains 'PathName="/srv/share010000"' 'Comment="Share 10000"' 'ReadOnly=TRUE'
}
