-- Demo records for a period a workshop can try the program on: a first user, a cash box,
-- a bank account, a few customers, staff, stock cards with goods received, and open and closed
-- service jobs with their lines, retail sales not yet invoiced. Loaded once by ./run. Every stored
-- total is derived from its journal the way the program derives it (tests/stock/tst_demoperiod
-- checks them against the program's own statements).

INSERT INTO `kullanici` (`SN`, `KULLANICI_ADI`, `PAROLA`, `KULLANICI`, `STATU`)
VALUES (1, 'admin', '1234', 'Servis Yöneticisi', 'admin');
INSERT INTO `kullanici_yetki` (`KULLANICI_KODU`, `MUSTERI_ISLEMLERI`, `SERVIS_RAPORLARI`, `FATURA`, `SATIS_ISLEMLERI`,
  `STOK_ISLEMLERI`, `CEKSENET_ISLEMLERI`, `VIRMAN_ISLEMLERI`, `MUHTELIF_ISLEMLER`, `BANKA`, `KASA`,
  `PERSONEL_ISLEMLERI`, `PARAMETRELER`, `SILME`)
VALUES (1, 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True');

INSERT INTO `personel_tablo` (`PERSONEL_KODU`, `PERSONELADI`, `GOREVI`, `TARIH`)
VALUES ('P0001', 'Mehmet Usta', 'Teknisyen', CURDATE()), ('P0002', 'Ayşe Kaya', 'Danışman', CURDATE());

INSERT INTO `kasa` (`KASA_NO`, `KASAREFNO`, `KASA_ADI`) VALUES ('K001', 'K001', 'Merkez Kasa');
INSERT INTO `banka` (`BANKA_NO`, `BANKAREFNO`, `BANKA_ADI`, `SUBE_KODU`, `HESAP_NO`)
VALUES ('B001', 'B001', 'Ziraat Bankası', '1234', '12345678');
UPDATE `parametreler` SET `KASAREFNO` = 1, `BANKAREFNO` = 1, `PREFNO` = 2 WHERE `SN` = 1;

-- Two private customers with their identity numbers and a company with its tax number, each with
-- the province and district an invoice needs.
INSERT INTO `hesapkart` (`KAYIT_TARIH`, `HESAP_KODU`, `HESAPREFNO`, `GRUBU`, `HESAP_ADI`, `CEPTEL`, `SEHIR`, `ILCE`,
  `ADRES`, `MAIL`, `TCKIMLIK`, `VDAIRE`, `VNO`, `DURUM`)
VALUES
  (CURDATE(), 'M000001', 'M000001', 'Standart Müşteri', 'Ahmet Yılmaz', '532-1112233', 'İstanbul', 'Kadıköy',
   'Caferağa Mah. Moda Cad. No: 5', 'ahmet@example.com', '10000000146', '', '', 'Aktif'),
  (CURDATE(), 'M000002', 'M000002', 'Standart Müşteri', 'Şule Öztürk', '533-4445566', 'İzmir', 'Bornova',
   'Kazımdirik Mah. 372. Sok. No: 8', '', '20000000282', '', '', 'Aktif'),
  (CURDATE(), 'M000003', 'M000003', 'Standart Müşteri', 'Işık Lojistik Ltd. Şti.', '212-5556677', 'Ankara',
   'Yenimahalle', 'Ostim OSB 1234. Cad. No: 12', '', '', 'Ostim', '4810012345', 'Aktif');
UPDATE `parametreler` SET `HESAPREFNO` = 3 WHERE `SN` = 1;

-- Parts carry the seed's parts code "YP", so a card opened from the stock list saves as it is.
INSERT INTO `stok` (`STOK_KODU`, `STOK_ADI`, `BIRIMI`, `MARKA`, `KDV`, `BIRIMFIYAT`, `MALIYET`, `PARA_BIRIMI`, `ISLEM_KODU`)
VALUES
  ('STK000001', 'Motor Yağı 5W-30 4L', 'Adet', 'Castrol', 20, 1450, 1100, 'TL', 'YP'),
  ('STK000002', 'Yağ Filtresi', 'Adet', 'Bosch', 20, 320, 210, 'TL', 'YP'),
  ('STK000003', 'Ön Fren Balatası', 'Takım', 'Brembo', 20, 1850, 1300, 'TL', 'YP'),
  ('STK000004', 'İşçilik (saat)', 'Saat', '', 20, 900, 0, 'TL', 'HI');
-- As the stock card saves a card: its reference is its series number, its price with VAT
-- and its unit's e-invoice code are stored with it.
UPDATE `stok` s LEFT JOIN `birim` b ON b.`BIRIMI` = s.`BIRIMI`
SET s.`STOKREFNO` = s.`STOK_KODU`, s.`KDVLIFIYAT` = s.`BIRIMFIYAT` * (1 + s.`KDV` / 100),
    s.`DONUSUM_KODU` = COALESCE(b.`DONUSUM_KODU`, '')
WHERE s.`STOKREFNO` = '';
UPDATE `parametreler` SET `STOKREFNO` = 4 WHERE `SN` = 1;

INSERT INTO `marka` (`MARKA`) VALUES ('Renault'), ('Fiat'), ('Ford'), ('Toyota');
INSERT INTO `model` (`MARKA`, `MODEL`) VALUES ('Renault', 'Clio'), ('Fiat', 'Egea'), ('Ford', 'Focus'), ('Toyota', 'Corolla');
INSERT INTO `aractipi` (`ARAC_TIPI`) VALUES ('Otomobil'), ('Hafif Ticari');

-- The letterhead every printed form carries.
UPDATE `sirket` SET `KISA_SIRKET_ADI` = 'Güneş Oto Servis', `SIRKET_UNVANI` = 'Güneş Oto Servis ve Yedek Parça Ltd. Şti.',
  `YETKILI` = 'Kemal Güneş', `TELEFON1` = '0216 555 12 34', `FAXNO` = '0216 555 12 35', `E-POSTA` = 'servis@example.com',
  `VERGIDAIRESI` = 'Kadıköy', `VERGINO` = '1234567890', `ADRES` = 'Sanayi Cad. No: 12 Kadıköy / İstanbul'
WHERE `SN` = 1;

-- Goods received on stock vouchers ("SHR" series), as the movement voucher writes them.
INSERT INTO `stok_hareket` (`TARIH`, `REFNO`, `PERSONELADI`, `KULLANICI_ADI`, `GC`, `ISLEM`, `HOST`, `IP`, `STOKREFNO`,
  `ISLEM_KODU`, `STOK_KODU`, `STOK_ADI`, `SERI_NO`, `BIRIMI`, `ACIKLAMA`, `MARKA`, `MODEL`, `MIKTAR`, `OZELKOD1`,
  `OZELKOD2`, `BARKOD`, `SAYIM`)
SELECT CURDATE() - INTERVAL 40 DAY, v.`REFNO`, 'Ayşe Kaya', 'admin', 'Giriş', 'Stok Hareketi', 'SERVIS-PC', '127.0.0.1',
  s.`STOKREFNO`, s.`ISLEM_KODU`, s.`STOK_KODU`, s.`STOK_ADI`, s.`SERI_NO`, s.`BIRIMI`, 'Açılış girişi', s.`MARKA`,
  s.`MODEL`, v.`MIKTAR`, s.`OZELKOD1`, s.`OZELKOD2`, s.`BARKOD`, 'false'
FROM (SELECT 'SHR000001' AS `REFNO`, 'STK000001' AS `STOK_KODU`, 20 AS `MIKTAR`
      UNION ALL SELECT 'SHR000002', 'STK000002', 30
      UNION ALL SELECT 'SHR000003', 'STK000003', 10) AS v
JOIN `stok` s ON s.`STOK_KODU` = v.`STOK_KODU`;
UPDATE `parametreler` SET `STKHARREFNO` = 3 WHERE `SN` = 1;

-- Service jobs as the customer card saves them: three open, two closed (one of them an earlier
-- visit of the same car). Service numbers follow the card's rule: prefix, the user's first two
-- letters, the arrival date, seven hexadecimal digits.
INSERT INTO `serviskart` (`HESAP_KODU`, `HESAP_ADI`, `KULLANICI_ADI`, `HOST`, `IP`, `HESAPREFNO`, `SERVISTURU`,
  `SERVISNO`, `SERVISREFNO`, `GELIS_TARIHI`, `ARAC_TIPI`, `PLAKA_NO`, `SASI_NO`, `MOTOR_NO`, `MARKA`, `MODEL`, `YILI`,
  `KM`, `SON_KM`, `YAKIT`, `RUHSAT`, `STEPNE`, `RADYO`, `KRIKO`, `RENK`, `SIKAYET`, `TESLIM_EDEN`, `TESLIM_ALAN`,
  `TESLIM_ALAN_GSM`, `BASLANGIC_SAATI`, `SON_BAKIM_TARIHI`, `SERVISDURUM`, `TEKNISYEN`, `KONTROL_USTASI`,
  `TESLIMTARIHI`, `TESLIMSAATI`, `ISTEK1`, `ISTEK2`, `ISTEK3`, `TRAFIK_CIKIS`, `G_BASLANGIC`, `G_BITIS`)
SELECT h.`HESAP_KODU`, h.`HESAP_ADI`, 'admin', 'SERVIS-PC', '127.0.0.1', h.`HESAPREFNO`, 'Arıza',
  CONCAT('SRVad', DATE_FORMAT(j.`GELIS`, '%y%m%d'), j.`HEX`), CONCAT('SRVad', DATE_FORMAT(j.`GELIS`, '%y%m%d'), j.`HEX`),
  j.`GELIS`, 'Otomobil', j.`PLAKA`, j.`SASI`, j.`MOTOR`, j.`MARKA`, j.`MODEL`, j.`YILI`, j.`KM`, j.`KM`, '1/2',
  'X', 'X', '', 'X', j.`RENK`, j.`SIKAYET`, h.`HESAP_ADI`, IF(j.`DURUM` = 'Kapalı', h.`HESAP_ADI`, ''),
  IF(j.`DURUM` = 'Kapalı', h.`CEPTEL`, ''), '09:30:00', j.`GELIS`, j.`DURUM`, 'Mehmet Usta', 'Mehmet Usta',
  IF(j.`DURUM` = 'Kapalı', j.`GELIS` + INTERVAL 1 DAY, '1899-12-30'), IF(j.`DURUM` = 'Kapalı', '17:00:00', NULL),
  j.`ISTEK1`, j.`ISTEK2`, j.`ISTEK3`, '1899-12-30', '1899-12-30', '1899-12-30'
FROM (SELECT 'M000002' AS `HESAP_KODU`, CURDATE() - INTERVAL 30 DAY AS `GELIS`, 'A41C07E' AS `HEX`, '35 DEF 456' AS `PLAKA`,
             'ZFA35600006F12345' AS `SASI`, '55282328' AS `MOTOR`, 'Fiat' AS `MARKA`, 'Egea' AS `MODEL`, 2020 AS `YILI`,
             41200 AS `KM`, 'Beyaz' AS `RENK`, 'Periyodik bakım' AS `SIKAYET`, 'Kapalı' AS `DURUM`,
             'Yağ ve yağ filtresi değişimi' AS `ISTEK1`, '' AS `ISTEK2`, '' AS `ISTEK3`
      UNION ALL SELECT 'M000003', CURDATE() - INTERVAL 7 DAY, '3B9F2D1', '06 GHI 789', 'WF0DXXGCBDGA54321', 'T1DA7G54321',
             'Ford', 'Focus', 2016, 168500, 'Gri', 'Bakım ve fren kontrolü', 'Kapalı',
             'Motor yağı ve filtre değişimi', 'Fren balatalarını kontrol et', 'Araç yıkansın'
      UNION ALL SELECT 'M000001', CURDATE() - INTERVAL 1 DAY, '7E04C58', '34 ABC 123', 'VF1RJA00067123456', 'K9K6280123',
             'Renault', 'Clio', 2018, 85300, 'Kırmızı', 'Periyodik bakım', 'Açık',
             'Yağ ve filtre değişimi', 'Ön takım kontrolü', ''
      UNION ALL SELECT 'M000002', CURDATE(), 'C2D8E19', '35 DEF 456', 'ZFA35600006F12345', '55282328', 'Fiat', 'Egea',
             2020, 52750, 'Beyaz', 'Frenlerde ses var', 'Açık', 'Ön fren balataları değişsin', '', ''
      UNION ALL SELECT 'M000001', CURDATE(), 'F15A6B3', '34 KLM 45', 'NMTBE3JE10R654321', '1ZRU987654', 'Toyota',
             'Corolla', 2021, 23400, 'Siyah', 'Motor arıza lambası yanıyor', 'Açık', 'Arıza tespiti yapılsın', '', ''
     ) AS j
JOIN `hesapkart` h ON h.`HESAP_KODU` = j.`HESAP_KODU`;

-- The vehicle each job recorded, and each plate's owner.
INSERT INTO `aracbilgi` (`HESAP_KODU`, `PLAKA_NO`, `SASI_NO`, `MOTOR_NO`, `MARKA`, `MODEL`, `ARAC_TIPI`, `RENK`, `YILI`,
  `TRAFIK_CIKIS`, `G_BASLANGIC`, `G_BITIS`, `SON_KM`, `SON_BAKIM_TARIHI`, `SERVISREFNO`)
SELECT `HESAP_KODU`, `PLAKA_NO`, `SASI_NO`, `MOTOR_NO`, `MARKA`, `MODEL`, `ARAC_TIPI`, `RENK`, `YILI`, `TRAFIK_CIKIS`,
  `G_BASLANGIC`, `G_BITIS`, `KM`, `GELIS_TARIHI`, `SERVISREFNO`
FROM `serviskart` ORDER BY `SN`;
INSERT INTO `arac_hesap` (`PLAKA_NO`, `HESAP_KODU`, `HESAP_ADI`)
SELECT `PLAKA_NO`, MIN(`HESAP_KODU`), MIN(`HESAP_ADI`) FROM `serviskart` GROUP BY `PLAKA_NO`;

-- Part and labour lines at the card's price: net = quantity x price, VAT on the net, both to five
-- decimals; profit = quantity x (price - cost) to the settings' two decimals.
INSERT INTO `parca` (`KULLANICI_ADI`, `HOST`, `IP`, `SERVISNO`, `SERVISREFNO`, `SERI_NO`, `STOK_KODU`, `STOK_ADI`,
  `MIKTAR`, `SATIS_FIYATI`, `TUTAR`, `BIRIMI`, `MARKA`, `MODEL`, `MALIYET`, `BAYI`, `TOPTAN`, `KZ`, `ISLEM_KODU`,
  `PLAKA_NO`, `TEKNISYEN`, `KDV`, `KDVTUTAR`, `BARKOD`, `PARA_BIRIMI`, `OZELKOD1`, `OZELKOD2`, `SAYIM`)
SELECT 'admin', 'SERVIS-PC', '127.0.0.1', j.`SERVISNO`, j.`SERVISREFNO`, s.`SERI_NO`, s.`STOK_KODU`, s.`STOK_ADI`,
  l.`MIKTAR`, s.`BIRIMFIYAT`,
  ROUND(l.`MIKTAR` * s.`BIRIMFIYAT`, 5) + ROUND(ROUND(l.`MIKTAR` * s.`BIRIMFIYAT`, 5) * s.`KDV` / 100, 5),
  s.`BIRIMI`, s.`MARKA`, s.`MODEL`, s.`MALIYET`, s.`BAYI`, s.`TOPTAN`,
  ROUND(l.`MIKTAR` * (s.`BIRIMFIYAT` - s.`MALIYET`), 2), s.`ISLEM_KODU`, j.`PLAKA_NO`, j.`TEKNISYEN`, s.`KDV`,
  ROUND(ROUND(l.`MIKTAR` * s.`BIRIMFIYAT`, 5) * s.`KDV` / 100, 5), s.`BARKOD`, s.`PARA_BIRIMI`, s.`OZELKOD1`,
  s.`OZELKOD2`, ''
FROM (SELECT 1 AS `SIRA`, 'A41C07E' AS `HEX`, 'STK000001' AS `STOK_KODU`, 1 AS `MIKTAR`
      UNION ALL SELECT 2, 'A41C07E', 'STK000002', 1
      UNION ALL SELECT 3, 'A41C07E', 'STK000004', 1
      UNION ALL SELECT 4, '3B9F2D1', 'STK000001', 2
      UNION ALL SELECT 5, '3B9F2D1', 'STK000002', 1
      UNION ALL SELECT 6, '3B9F2D1', 'STK000004', 2
      UNION ALL SELECT 7, '7E04C58', 'STK000001', 1
      UNION ALL SELECT 8, '7E04C58', 'STK000002', 1
      UNION ALL SELECT 9, '7E04C58', 'STK000004', 1.5
      UNION ALL SELECT 10, 'C2D8E19', 'STK000003', 1
      UNION ALL SELECT 11, 'C2D8E19', 'STK000004', 1
      UNION ALL SELECT 12, 'F15A6B3', 'STK000004', 0.5) AS l
JOIN `serviskart` j ON RIGHT(j.`SERVISREFNO`, 7) = l.`HEX`
JOIN `stok` s ON s.`STOK_KODU` = l.`STOK_KODU`
ORDER BY l.`SIRA`;

-- Each line's "Servis" movement out of stock, dated on the job's arrival, carrying the line's SN.
INSERT INTO `stok_hareket` (`TARIH`, `REFNO`, `PERSONELADI`, `KULLANICI_ADI`, `GC`, `ISLEM`, `HOST`, `IP`, `KDV`,
  `ISKONTOTUTARI`, `KDVTUTARI`, `TOPLAM`, `ISLEM_KODU`, `HESAP_KODU`, `HESAP_ADI`, `STOKREFNO`, `STOK_GRUBU`,
  `STOK_KODU`, `STOK_ADI`, `SERI_NO`, `BARKOD`, `MALIYET`, `BAYI`, `TOPTAN`, `KZ`, `BIRIMI`, `BIRIM_FIYAT`, `TUTAR`,
  `ACIKLAMA`, `MARKA`, `MODEL`, `MIKTAR`, `PARA_BIRIMI`, `OZELKOD1`, `OZELKOD2`, `SAYIM`, `PARCA_SN`)
SELECT j.`GELIS_TARIHI`, p.`SERVISNO`, j.`TEKNISYEN`, p.`KULLANICI_ADI`, 'Çıkış', 'Servis', p.`HOST`, p.`IP`, p.`KDV`, 0,
  p.`KDVTUTAR`, p.`TUTAR` - p.`KDVTUTAR`, p.`ISLEM_KODU`, j.`HESAP_KODU`, j.`HESAP_ADI`, p.`STOK_KODU`, s.`STOK_GRUBU`,
  p.`STOK_KODU`, p.`STOK_ADI`, p.`SERI_NO`, p.`BARKOD`, p.`MALIYET`, p.`BAYI`, p.`TOPTAN`, p.`KZ`, p.`BIRIMI`,
  p.`SATIS_FIYATI`, p.`TUTAR`, '', p.`MARKA`, p.`MODEL`, p.`MIKTAR`, p.`PARA_BIRIMI`, p.`OZELKOD1`, p.`OZELKOD2`,
  'false', p.`SN`
FROM `parca` p
JOIN `serviskart` j ON j.`SERVISREFNO` = p.`SERVISREFNO`
JOIN `stok` s ON s.`STOK_KODU` = p.`STOK_KODU`
ORDER BY p.`SN`;

-- Retail sales as the retail screen's payment step stores them, not yet invoiced: a registered
-- customer's sale on account (its "Doğrudan Satış" debit) and a walk-in customer's sale paid in cash.
-- Lines: net = quantity x price, discount on the net, VAT on what the discount leaves; profit =
-- (price - unit cost) x quantity - discount.
INSERT INTO `perakende_ana` (`REFNO`, `DURUM`, `TARIH`, `KULLANICI_ADI`, `HOST`, `IP`, `PERSONEL`, `ODEME_TURU`,
  `MUSTERI_TURU`, `HESAP_KODU`, `HESAP_ADI`, `ACIKLAMA`, `PERSONELADI`, `ISKTUTAR`, `KDVTUTAR`, `TOPLAMTUTAR`, `TUTAR`,
  `KZ`, `DOLAR_KUR`, `EURO_KUR`)
VALUES
  ('STS000001', '', CURDATE() - INTERVAL 2 DAY, 'admin', 'SERVIS-PC', '127.0.0.1', 'Ayşe Kaya', 'Açık Hesap',
   'Kayıtlı Müşteri', 'M000003', 'Işık Lojistik Ltd. Şti.', 'Filo bakım malzemesi', 'Ayşe Kaya', 64, 405.2, 2431.2,
   2090, 506, 32.5, 35.1),
  ('STS000002', '', CURDATE() - INTERVAL 1 DAY, 'admin', 'SERVIS-PC', '127.0.0.1', 'Ayşe Kaya', 'Nakit',
   'Standart Müşteri', '', CONCAT('Perakende Satış - ', DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%d.%m.%Y')), '',
   'Ayşe Kaya', 0, 370, 2220, 1850, 550, 32.5, 35.1);
INSERT INTO `perakende_tablo` (`REFNO`, `TARIH`, `KULLANICI_ADI`, `HOST`, `IP`, `ACIKLAMA`, `STOK_KODU`, `STOK_ADI`,
  `MARKA`, `BIRIMI`, `PARA_BIRIMI`, `DAHILMI`, `KDV`, `ISKONTO`, `BIRIMFIYATI`, `BIRIMFIYATYTL`, `TOPLAMTUTARYTL`,
  `ISKONTOYTL`, `ISKBIRIMFIYATYTL`, `KDVTUTARIYTL`, `SATIRTOPLAMYTL`, `TUTAR`, `MIKTAR`, `BIRIMMALIYET`, `MALIYET`, `KZ`,
  `PERSONELADI`)
SELECT a.`REFNO`, a.`TARIH`, 'admin', 'SERVIS-PC', '127.0.0.1', CONCAT(a.`REFNO`, ' Nolu Satış'), s.`STOK_KODU`,
  s.`STOK_ADI`, s.`MARKA`, s.`BIRIMI`, s.`PARA_BIRIMI`, '', s.`KDV`, l.`ISKONTO`, s.`BIRIMFIYAT`, s.`BIRIMFIYAT`,
  l.`MIKTAR` * s.`BIRIMFIYAT`, l.`MIKTAR` * s.`BIRIMFIYAT` * l.`ISKONTO` / 100,
  s.`BIRIMFIYAT` * (1 - l.`ISKONTO` / 100), l.`MIKTAR` * s.`BIRIMFIYAT` * (1 - l.`ISKONTO` / 100) * s.`KDV` / 100,
  l.`MIKTAR` * s.`BIRIMFIYAT` * (1 - l.`ISKONTO` / 100) * (1 + s.`KDV` / 100), l.`MIKTAR` * s.`BIRIMFIYAT`, l.`MIKTAR`,
  s.`MALIYET`, l.`MIKTAR` * s.`MALIYET`,
  (s.`BIRIMFIYAT` - s.`MALIYET`) * l.`MIKTAR` - l.`MIKTAR` * s.`BIRIMFIYAT` * l.`ISKONTO` / 100, 'Ayşe Kaya'
FROM (SELECT 1 AS `SIRA`, 'STS000001' AS `REFNO`, 'STK000001' AS `STOK_KODU`, 1 AS `MIKTAR`, 0 AS `ISKONTO`
      UNION ALL SELECT 2, 'STS000001', 'STK000002', 2, 10
      UNION ALL SELECT 3, 'STS000002', 'STK000003', 1, 0) AS l
JOIN `perakende_ana` a ON a.`REFNO` = l.`REFNO`
JOIN `stok` s ON s.`STOK_KODU` = l.`STOK_KODU`
ORDER BY l.`SIRA`;
UPDATE `parametreler` SET `SATISREFNO` = 2 WHERE `SN` = 1;

-- Each sold line's "Doğrudan Satış" movement out of stock.
INSERT INTO `stok_hareket` (`TARIH`, `REFNO`, `PERSONELADI`, `KULLANICI_ADI`, `GC`, `ISLEM`, `HOST`, `IP`, `KDV`,
  `ISKONTOTUTARI`, `KDVTUTARI`, `TOPLAM`, `ISLEM_KODU`, `HESAP_KODU`, `HESAP_ADI`, `STOKREFNO`, `STOK_KODU`, `STOK_ADI`,
  `BIRIMI`, `BIRIM_FIYAT`, `TUTAR`, `ACIKLAMA`, `MARKA`, `MIKTAR`, `PARA_BIRIMI`, `MALIYET`, `KZ`, `SAYIM`)
SELECT t.`TARIH`, t.`REFNO`, t.`PERSONELADI`, t.`KULLANICI_ADI`, 'Çıkış', 'Doğrudan Satış', t.`HOST`, t.`IP`, t.`KDV`,
  t.`ISKONTOYTL`, t.`KDVTUTARIYTL`, t.`TOPLAMTUTARYTL`, s.`ISLEM_KODU`, a.`HESAP_KODU`, a.`HESAP_ADI`, s.`STOKREFNO`,
  t.`STOK_KODU`, t.`STOK_ADI`, t.`BIRIMI`, t.`BIRIMFIYATI`, t.`SATIRTOPLAMYTL`, t.`ACIKLAMA`, t.`MARKA`, t.`MIKTAR`,
  t.`PARA_BIRIMI`, t.`MALIYET`, t.`KZ`, 'false'
FROM `perakende_tablo` t
JOIN `perakende_ana` a ON a.`REFNO` = t.`REFNO`
JOIN `stok` s ON s.`STOK_KODU` = t.`STOK_KODU`
ORDER BY t.`SN`;

-- The sale on account is the customer's debit; the walk-in sale's cash went into the box.
INSERT INTO `hesaphareket` (`TARIH`, `SAAT`, `ISLEMTURU`, `ISLEM`, `ISLEMNO`, `YER`, `HESAP_KODU`, `HESAPREFNO`,
  `HESAP_ADI`, `BORC`, `ALACAK`, `BAKIYE`, `DURUM`, `ACIKLAMA`, `PERSONELADI`, `KZ`, `KULLANICI_ADI`, `HOST`, `IP`)
SELECT a.`TARIH`, '11:20:00', 'Doğrudan Satış', a.`ODEME_TURU`, a.`REFNO`, 'Doğrudan Satış', h.`HESAP_KODU`,
  h.`HESAPREFNO`, h.`HESAP_ADI`, a.`TOPLAMTUTAR`, 0, a.`TOPLAMTUTAR`, 'B', CONCAT(a.`REFNO`, ' Nolu Satış'),
  a.`PERSONELADI`, a.`KZ`, a.`KULLANICI_ADI`, a.`HOST`, a.`IP`
FROM `perakende_ana` a JOIN `hesapkart` h ON h.`HESAP_KODU` = a.`HESAP_KODU`;
INSERT INTO `kasahareket` (`KULLANICI_ADI`, `HOST`, `IP`, `KASAKODU`, `PERSONELADI`, `HESAP_KODU`, `HESAP_ADI`, `KZ`,
  `TARIH`, `ISLEM`, `ISLEMADI`, `ISLEMTURU`, `KASAREFNO`, `NAKIT`, `BANKA`, `ACIKLAMA`, `KASABORC`, `KASAALACAK`,
  `ISLEMNO`, `SAAT`)
SELECT a.`KULLANICI_ADI`, a.`HOST`, a.`IP`, 'K001', a.`PERSONELADI`, '', a.`HESAP_ADI`, a.`KZ`, a.`TARIH`, 'Nakit',
  'Doğrudan Satış', 'Tahsilat', a.`REFNO`, a.`TOPLAMTUTAR`, 0, CONCAT(a.`REFNO`, ' Nolu Satış'), a.`TOPLAMTUTAR`, 0,
  a.`REFNO`, '16:45:00'
FROM `perakende_ana` a WHERE a.`ODEME_TURU` = 'Nakit';

-- The stored totals, derived from their journals as the program derives them: each card's
-- quantities from its movements, each job's sums from its lines.
UPDATE `stok` AS s LEFT JOIN (
  SELECT `STOK_KODU`, SUM(CASE WHEN `GC` = 'Giriş' THEN `MIKTAR` ELSE 0 END) AS giren,
         SUM(CASE WHEN `GC` = 'Çıkış' THEN `MIKTAR` ELSE 0 END) AS cikan
  FROM `stok_hareket` WHERE `SAYIM` = 'false' GROUP BY `STOK_KODU`) AS t ON t.`STOK_KODU` = s.`STOK_KODU`
SET s.`GIREN_MIKTAR` = IFNULL(t.giren, 0), s.`CIKAN_MIKTAR` = IFNULL(t.cikan, 0),
    s.`BAKIYE` = IFNULL(t.giren, 0) - IFNULL(t.cikan, 0);
UPDATE `serviskart` AS s LEFT JOIN (
  SELECT `SERVISREFNO`, SUM(`TUTAR`) AS toplam,
         SUM(CASE WHEN `ISLEM_KODU` = 'HI' THEN `TUTAR` ELSE 0 END) AS iscilik,
         SUM(CASE WHEN IFNULL(`ISLEM_KODU`, '') <> 'HI' AND IFNULL(`ISLEM_KODU`, '') <> 'UP' THEN `TUTAR` ELSE 0 END) AS parca,
         SUM(CASE WHEN `ISLEM_KODU` = 'UP' THEN `TUTAR` ELSE 0 END) AS up,
         SUM(`ISKONTOTUTARYTL`) AS iskonto
  FROM `parca` GROUP BY `SERVISREFNO`) AS p ON p.`SERVISREFNO` = s.`SERVISREFNO`
SET s.`TUTAR` = IFNULL(p.toplam, 0), s.`ISCILIKTOPLAM` = IFNULL(p.iscilik, 0), s.`PARCATOPLAM` = IFNULL(p.parca, 0),
    s.`UPTOPLAM` = IFNULL(p.up, 0), s.`ISKONTO` = IFNULL(p.iskonto, 0);
UPDATE `hesapkart` AS h LEFT JOIN (
  SELECT `HESAP_KODU`, SUM(`BORC`) AS borc, SUM(`ALACAK`) AS alacak FROM `hesaphareket` GROUP BY `HESAP_KODU`) AS m
  ON m.`HESAP_KODU` = h.`HESAP_KODU`
SET h.`BORC_TOPLAM` = IFNULL(m.borc, 0), h.`ALACAK_TOPLAM` = IFNULL(m.alacak, 0),
    h.`BAKIYE` = IFNULL(m.borc, 0) - IFNULL(m.alacak, 0);
-- A box counts every row but a day carry-over ("Devir" as both operation and family).
UPDATE `kasa` AS k LEFT JOIN (
  SELECT `KASAKODU`, SUM(`KASABORC`) AS giren, SUM(`KASAALACAK`) AS cikan FROM `kasahareket`
  WHERE NOT (`ISLEM` = 'Devir' AND `ISLEMTURU` = 'Devir') GROUP BY `KASAKODU`) AS m ON m.`KASAKODU` = k.`KASA_NO`
SET k.`GIRENTUTAR` = IFNULL(m.giren, 0), k.`CIKANTUTAR` = IFNULL(m.cikan, 0),
    k.`BAKIYE` = IFNULL(m.giren, 0) - IFNULL(m.cikan, 0);
