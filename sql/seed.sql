-- Rows the program needs in every period database: the settings row, the company row and the fixed code lists.
-- Safe to run again: nothing is added twice.

-- Rows the program needs in a fresh period database. Every statement adds nothing when its row is already there.

-- The single settings row: number series start at 0 so that the first document of each kind gets number 1.
INSERT IGNORE INTO `parametreler` (
  `SN`,
  `HESAPONTAKI`, `HESAPUZUNLUK`, `HESAPREFNO`,
  `SERVISONTAKI`, `SERVISUZUNLUK`, `SERVISREFNO`,
  `TAHSILATONTAKI`, `TAHSILATUZUNLUK`, `TAHSILATREFNO`,
  `TEDIYEONTAKI`, `TEDIYEUZUNLUK`, `TEDIYEREFNO`,
  `SATISONTAKI`, `SATISUZUNLUK`, `SATISREFNO`,
  `HARICIONTAKI`, `HARICIUZUNLUK`, `HARICIREFNO`,
  `STKHARONTAKI`, `STKHARUZUNLUK`, `STKHARREFNO`,
  `STOKONTAKI`, `STOKUZUNLUK`, `STOKREFNO`,
  `SFONTAKI`, `SFUZUNLUK`, `SFREFNO`, `SFYIL`,
  `AFONTAKI`, `AFUZUNLUK`, `AFREFNO`,
  `PONTAKI`, `PUZUNLUK`, `PREFNO`,
  `CEKONTAKI`, `CEKUZUNLUK`, `CEKREFNO`,
  `SENETONTAKI`, `SENETUZUNLUK`, `SENETREFNO`,
  `CIROONTAKI`, `CIROUZUNLUK`, `CIROREFNO`,
  `BANKAONTAKI`, `BANKAUZUNLUK`, `BANKAREFNO`,
  `KASAONTAKI`, `KASAUZUNLUK`, `KASAREFNO`,
  `VIRMAN_ONTAKI`, `VIRMAN_UZUNLUK`, `VIRMAN_REFNO`,
  `TRANSFERONTAKI`, `TRANSFERUZUNLUK`, `TRANSFERREFNO`,
  `SAYIMONTAKI`, `SAYIMUZUNLUK`, `SAYIMREFNO`,
  `BILDIRIMONTAKI`, `BILDIRIMUZUNLUK`, `BILDIRIMREFNO`,
  `TEKLIFONTAKI`, `TEKLIFUZUNLUK`, `TEKLIFREFNO`,
  `CIHAZONTAKI`, `CIHAZUZUNLUK`, `CIHAZREFNO`,
  `HANE`, `PARA_BIRIMI`, `MALIYETKDV`, `BIRIMFIYATKDV`, `BAYIKDV`, `TOPTANKDV`,
  `MALIYETGUNCELLE`, `SATIS_KODU`, `DOLAR_KUR`, `EURO_KUR`,
  `RAPORYOL`, `FATURA_YOL`, `TAHSILAT_YOL`, `TEDIYE_YOL`, `KABULYOL`, `RESIMYOL`,
  `MAIL_HOST`, `MAIL_PORT`, `MAIL_USERNAME`, `MAIL_PASS`,
  `UYARI`, `MAX_MUSTERI`, `MAX_SERVIS`, `SAYACTURU`, `SAYIMEKSIK`, `SERVISSITE`,
  `PERIYODIK_GUN`, `SITE_ONAY`, `SOZ_T_G`, `YEDEKONAY`, `YEDEKYOL`, `AK`, `BK`,
  `GECMISFATURA_ONAY`, `E_SENARYO`, `E_PARABIRIMI`, `E_ULKE`
) VALUES (
  1,
  'M', 6, 0,
  'SRV', 0, 0,
  'THS', 6, 0,
  'TDY', 6, 0,
  'STS', 6, 0,
  'HRC', 6, 0,
  'SHR', 6, 0,
  'STK', 6, 0,
  -- sales invoice numbers: prefix, year, 9 digits (16 characters, the e-invoice number form)
  'SFT', 9, 0, YEAR(CURDATE()),
  'AFT', 6, 0,
  'P', 4, 0,
  'CEK', 6, 0,
  'SNT', 6, 0,
  'CRO', 6, 0,
  'B', 3, 0,
  'K', 3, 0,
  'VRM', 6, 0,
  'TRF', 6, 0,
  'SYM', 6, 0,
  'BLD', 6, 0,
  'TKL', 6, 0,
  'CHZ', 6, 0,
  2, 'TL', '', '', '', '',
  'True', 'Stok Kodu', 0, 0,
  'Rapor', 'Rapor', 'Rapor', 'Rapor', 'Rapor', 'Resimler',
  '', 587, '', '',
  'True', 20, 20, 'False', '0', '',
  '', '', 'False', '', '', 0, 0,
  0, 'TEMELFATURA', 'TRY', 'Türkiye'
);

-- The company row that every printed form takes its letterhead from; the user fills it on the company form.
INSERT IGNORE INTO `sirket` (`SN`, `SIRKET_KODU`) VALUES (1, '001');

-- Account group that registration preselects and the customer import writes.
INSERT INTO `hesapgrup` (`GRUBU`)
  SELECT 'Standart Müşteri' FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM `hesapgrup` WHERE `GRUBU` = 'Standart Müşteri');

-- Job states the system itself writes: a new job, a job opened from the customer list, an invoiced job, a delivered job (archived).
INSERT INTO `servisdurum` (`SERVISDURUM`)
  SELECT v.d FROM (
    SELECT 'Açık' AS d UNION ALL SELECT 'Serviste' UNION ALL SELECT 'Kapalı' UNION ALL SELECT 'Teslim Edildi'
  ) AS v
  WHERE NOT EXISTS (SELECT 1 FROM `servisdurum` s WHERE s.`SERVISDURUM` = v.d);

-- Service type that new jobs start with.
INSERT INTO `servisturu` (`SERVISTURU`)
  SELECT 'Arıza' FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM `servisturu` WHERE `SERVISTURU` = 'Arıza');

-- Operation codes the job sums depend on: "HI" is labour, "UP" has a sum of its own.
INSERT INTO `islemkodu` (`ISLEM_KODU`, `ISLEM_ADI`)
  SELECT v.k, v.a FROM (
    SELECT 'HI' AS k, 'İşçilik' AS a UNION ALL SELECT 'UP', ''
  ) AS v
  WHERE NOT EXISTS (SELECT 1 FROM `islemkodu` i WHERE i.`ISLEM_KODU` = v.k);

-- Provinces, numbered by their plate codes.
INSERT IGNORE INTO `iller` (`SN`, `id`, `il_adi`) VALUES
  (1, 1, 'Adana'), (2, 2, 'Adıyaman'), (3, 3, 'Afyonkarahisar'), (4, 4, 'Ağrı'), (5, 5, 'Amasya'),
  (6, 6, 'Ankara'), (7, 7, 'Antalya'), (8, 8, 'Artvin'), (9, 9, 'Aydın'), (10, 10, 'Balıkesir'),
  (11, 11, 'Bilecik'), (12, 12, 'Bingöl'), (13, 13, 'Bitlis'), (14, 14, 'Bolu'), (15, 15, 'Burdur'),
  (16, 16, 'Bursa'), (17, 17, 'Çanakkale'), (18, 18, 'Çankırı'), (19, 19, 'Çorum'), (20, 20, 'Denizli'),
  (21, 21, 'Diyarbakır'), (22, 22, 'Edirne'), (23, 23, 'Elazığ'), (24, 24, 'Erzincan'), (25, 25, 'Erzurum'),
  (26, 26, 'Eskişehir'), (27, 27, 'Gaziantep'), (28, 28, 'Giresun'), (29, 29, 'Gümüşhane'), (30, 30, 'Hakkari'),
  (31, 31, 'Hatay'), (32, 32, 'Isparta'), (33, 33, 'Mersin'), (34, 34, 'İstanbul'), (35, 35, 'İzmir'),
  (36, 36, 'Kars'), (37, 37, 'Kastamonu'), (38, 38, 'Kayseri'), (39, 39, 'Kırklareli'), (40, 40, 'Kırşehir'),
  (41, 41, 'Kocaeli'), (42, 42, 'Konya'), (43, 43, 'Kütahya'), (44, 44, 'Malatya'), (45, 45, 'Manisa'),
  (46, 46, 'Kahramanmaraş'), (47, 47, 'Mardin'), (48, 48, 'Muğla'), (49, 49, 'Muş'), (50, 50, 'Nevşehir'),
  (51, 51, 'Niğde'), (52, 52, 'Ordu'), (53, 53, 'Rize'), (54, 54, 'Sakarya'), (55, 55, 'Samsun'),
  (56, 56, 'Siirt'), (57, 57, 'Sinop'), (58, 58, 'Sivas'), (59, 59, 'Tekirdağ'), (60, 60, 'Tokat'),
  (61, 61, 'Trabzon'), (62, 62, 'Tunceli'), (63, 63, 'Şanlıurfa'), (64, 64, 'Uşak'), (65, 65, 'Van'),
  (66, 66, 'Yozgat'), (67, 67, 'Zonguldak'), (68, 68, 'Aksaray'), (69, 69, 'Bayburt'), (70, 70, 'Karaman'),
  (71, 71, 'Kırıkkale'), (72, 72, 'Batman'), (73, 73, 'Şırnak'), (74, 74, 'Bartın'), (75, 75, 'Ardahan'),
  (76, 76, 'Iğdır'), (77, 77, 'Yalova'), (78, 78, 'Karabük'), (79, 79, 'Kilis'), (80, 80, 'Osmaniye'),
  (81, 81, 'Düzce');

-- Fixed code lists the stock and invoice screens need from the first run.
-- Safe to run again: coded lists rely on their unique code, units on a name check.

-- Units of measure with their e-invoice unit codes (UN/ECE Rec. 20).
-- "Adet" must exist: a new stock card starts with it.
INSERT INTO `birim` (`BIRIMI`, `DONUSUM_KODU`, `DONUSUM_ACIKLAMA`)
SELECT v.`BIRIMI`, v.`DONUSUM_KODU`, v.`DONUSUM_ACIKLAMA`
FROM (
            SELECT 'Adet' AS `BIRIMI`, 'C62' AS `DONUSUM_KODU`, 'Adet (birim)' AS `DONUSUM_ACIKLAMA`
  UNION ALL SELECT 'Takım', 'SET', 'Takım'
  UNION ALL SELECT 'Çift', 'PR', 'Çift'
  UNION ALL SELECT 'Paket', 'PA', 'Paket'
  UNION ALL SELECT 'Kutu', 'BX', 'Kutu'
  UNION ALL SELECT 'Kg', 'KGM', 'Kilogram'
  UNION ALL SELECT 'Gram', 'GRM', 'Gram'
  UNION ALL SELECT 'Litre', 'LTR', 'Litre'
  UNION ALL SELECT 'Metre', 'MTR', 'Metre'
  UNION ALL SELECT 'Metrekare', 'MTK', 'Metrekare'
  UNION ALL SELECT 'Saat', 'HUR', 'Saat (işçilik)'
) AS v
WHERE NOT EXISTS (SELECT 1 FROM `birim` b WHERE b.`BIRIMI` = v.`BIRIMI`);

-- E-invoice payment-method codes (UN/EDIFACT 4461 as used by e-Fatura).
-- "ZZZ" is deliberately absent: the send dialog uses it as the "nothing chosen yet" text.
INSERT IGNORE INTO `e_odemeturu` (`ODEME_KODU`, `ODEME_ACIKLAMA`) VALUES
  ('1',  'Ödeme Tipi Muhtelif'),
  ('10', 'Nakit'),
  ('20', 'Çek'),
  ('23', 'Banka Çeki'),
  ('42', 'Havale / EFT'),
  ('48', 'Kredi Kartı / Banka Kartı'),
  ('49', 'Otomatik Ödeme');

-- VAT exemption codes (KDV tam istisna), article of law and text.
INSERT IGNORE INTO `e_istisna` (`ISTISNA_KODU`, `ISTISNA_MADDE`, `ISTISNA_ACIKLAMA`) VALUES
  ('301', '11/1-a', 'Mal ihracatı'),
  ('302', '11/1-a', 'Hizmet ihracatı'),
  ('303', '11/1-a', 'Roaming hizmetleri'),
  ('304', '13/a', 'Deniz, hava ve demiryolu taşıma araçlarının teslimi ile inşa, tadil, bakım ve onarımları'),
  ('305', '13/b', 'Deniz ve hava taşıma araçları için liman ve hava meydanlarında yapılan hizmetler'),
  ('306', '13/c', 'Petrol aramaları'),
  ('307', '13/c', 'Kıymetli madenlerin arama, zenginleştirme ve rafinaj faaliyetleri'),
  ('308', '13/d', 'Teşvikli yatırım mallarının teslimi'),
  ('309', '13/e', 'Liman ve hava meydanlarının inşası, yenilenmesi ve genişletilmesi'),
  ('310', '13/f', 'Ulusal güvenlik amaçlı teslim ve hizmetler'),
  ('311', '14', 'Uluslararası taşımacılık'),
  ('312', '15/a', 'Diplomatik organ ve misyonlara yapılan teslim ve hizmetler'),
  ('313', '15/b', 'Uluslararası kuruluşlara yapılan teslim ve hizmetler'),
  ('314', '19/2', 'Usulüne göre yürürlüğe girmiş uluslararası anlaşmalar kapsamındaki istisnalar'),
  ('315', '14/3', 'İhraç konusu eşyayı taşıyan kamyon, çekici ve yarı römorklara yapılan motorin teslimleri'),
  ('316', '11/1-a', 'Serbest bölgelerdeki müşteriler için yapılan fason hizmetler'),
  ('317', '17/4-s', 'Engellilerin eğitimleri, meslekleri ve günlük yaşamlarına ilişkin araç-gereç ve bilgisayar programları'),
  ('319', '13/g', 'Başbakanlık merkez teşkilatına yapılan araç teslimleri'),
  ('322', '11/1-a', 'Türkiye''de ikamet etmeyenlere özel fatura ile yapılan teslimler (bavul ticareti)'),
  ('323', '13/ğ', '5300 sayılı kanuna göre düzenlenen ürün senetlerinin ihtisas/ticaret borsaları aracılığıyla ilk teslimi'),
  ('350', '', 'Diğerleri'),
  ('351', '', 'İstisna olmayan diğer');

-- VAT withholding codes (KDV kısmi tevkifat) with the withheld share of the VAT in percent.
INSERT IGNORE INTO `tevkifat_tablo` (`TEVKIFAT_KODU`, `TEVKIFAT_ADI`, `TEVKIFAT_YUZDE`) VALUES
  ('601', 'Yapım işleri ile bu işlerle birlikte ifa edilen mühendislik-mimarlık ve etüt-proje hizmetleri', 40),
  ('602', 'Etüt, plan-proje, danışmanlık, denetim ve benzeri hizmetler', 90),
  ('603', 'Makine, teçhizat, demirbaş ve taşıtlara ait tadil, bakım ve onarım hizmetleri', 70),
  ('604', 'Yemek servis hizmeti', 50),
  ('605', 'Organizasyon hizmeti', 50),
  ('606', 'İşgücü temin hizmetleri', 90),
  ('607', 'Özel güvenlik hizmeti', 90),
  ('608', 'Yapı denetim hizmetleri', 90),
  ('609', 'Fason tekstil ve konfeksiyon işleri, çanta ve ayakkabı dikim işleri ve bu işlere aracılık hizmetleri', 70),
  ('610', 'Turistik mağazalara verilen müşteri bulma / götürme hizmetleri', 90),
  ('611', 'Spor kulüplerinin yayın, reklam ve isim hakkı gelirlerine konu işlemleri', 90),
  ('612', 'Temizlik hizmeti', 90),
  ('613', 'Çevre ve bahçe bakım hizmetleri', 90),
  ('614', 'Servis taşımacılığı hizmeti', 50),
  ('615', 'Her türlü baskı ve basım hizmetleri', 70),
  ('616', 'Kamu idarelerine yapılan diğer hizmetler', 50),
  ('617', 'Hurda metalden elde edilen külçe teslimleri', 70),
  ('618', 'Hurda metalden elde edilenler dışındaki bakır, çinko, alüminyum ve kurşun külçe teslimi', 70),
  ('620', 'İstisnadan vazgeçenlerin hurda ve atık teslimi', 70),
  ('621', 'Metal, plastik, lastik, kauçuk, kâğıt ve cam hurda ve atıklardan elde edilen hammadde teslimi', 90),
  ('622', 'Pamuk, tiftik, yün ve yapağı ile ham post ve deri teslimleri', 90),
  ('623', 'Ağaç ve orman ürünleri teslimi', 50),
  ('624', 'Yük taşımacılığı hizmeti', 20),
  ('625', 'Ticari reklam hizmetleri', 30),
  ('626', 'Diğer teslimler', 20),
  ('627', 'Demir-çelik ürünlerinin teslimi', 50);

-- Rows the cash, cheque, staff and messaging tables need before first use: none.
-- The SMS settings form adds the single `sms` row itself when the table is empty,
-- and the SMS form sends empty credentials while no row exists.
